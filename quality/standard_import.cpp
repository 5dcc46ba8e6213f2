/*
 * Loads a standards file into memory and picks its reader by the first character that is not white
 * space. Failures to get the bytes come back in the result's error, led by the path.
 */
#include "quality/standard_import.h"

#include "foundation/text_io.h"

namespace orvane {

std::optional<Illuminant> ImportedIlluminant(std::string_view name, std::vector<std::string>& remarks) {
  if (name == "TL84") {
    remarks.push_back("TL84 is taken as F11 (the colour engine has no TL84 table)");
    return Illuminant::F11;
  }
  return ParseIlluminant(name);
}

ImportedStandards ReadStandardsFile(const std::filesystem::path& path, const std::string& createdAt) {
  ImportedStandards out;
  std::error_code ec;
  const std::string name = path.string();
  if (!std::filesystem::is_regular_file(path, ec)) {
    out.error = name + ": " + (std::filesystem::exists(path, ec) ? "is not a regular file" : "no such file");
    return out;
  }
  std::string bytes;
  // Cleared so that an EFBIG left by an earlier call cannot pass for this file's size.
  errno = 0;
  if (!ReadFileBytes(path, bytes, kMaxStandardsFileBytes)) {
    out.error = name + ": " + (errno == EFBIG ? FormatC("larger than %zu bytes", kMaxStandardsFileBytes) : std::string("cannot be read"));
    return out;
  }
  // Only this view is trimmed; the chosen reader gets all the bytes, byte order mark included.
  std::string_view rest = bytes;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r' || rest.front() == '\n'))
    rest.remove_prefix(1);
  // An opening "<" marks XML, hence CxF3. Everything else, an empty file too, goes to the CGATS
  // reader.
  return !rest.empty() && rest.front() == '<' ? ReadCxf3Standards(bytes, name, createdAt)
                                              : ReadCgatsStandards(bytes, name, createdAt);
}

}  // namespace orvane
