/*
 * Joins the program folder with a sample folder's name, and turns a list of file names into the
 * text of an index.
 */
#include "store/sample_folders.h"

#include "foundation/text_io.h"

namespace orvane {

std::filesystem::path SampleFolderPath(const std::filesystem::path& programFolder, SampleFolder folder) {
  return programFolder / FolderName(folder);
}

bool FormatDataList(const std::vector<std::string>& fileNames, std::string& bytes) {
  Cp932TextWriter writer;
  for (const std::string& name : fileNames) writer.Line(name);
  // bytes is filled even when a name failed to convert, so the result must be checked before it is
  // used.
  bytes = writer.bytes();
  return writer.ok();
}

}  // namespace orvane
