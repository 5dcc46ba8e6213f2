#include "store/store_sample.h"

#include "foundation/text_io.h"
#include "spectral/colorimetry.h"
#include "spectral/reflectance.h"
#include "store/sample_file.h"

namespace orvane {
namespace {

void CompleteChannel(const ChannelData& in, const PixelFloats& wavelengths, ChannelData& out) {
  out.signal = in.signal;
  out.white = in.white;
  out.dark = in.dark;
  out.wavelength = wavelengths;
  ComputePixelReflectances(out);
}

}  // namespace

std::string StoreContext::LocalDateTimeNow() { return LocalDateTimeText(); }

bool StoreSample(const SampleRecord& incoming, std::string_view folderName, StoreContext& context) {
  const bool toDataBase = folderName == kDataBaseFolder;
  context.lists.programFolder = context.programFolder;  // the lists are this folder's
  const SpectralSetup& setup = context.setup;

  SampleRecord s;  // built apart, so incoming may be the current sample itself
  CompleteChannel(incoming.nir, setup.nirWavelengths, s.nir);
  CompleteChannel(incoming.vis, setup.visWavelengths, s.vis);
  ComputeBandValues(s, setup.bandPixel, setup.bandTables);
  s.visJoinIndex = incoming.visJoinIndex;
  s.nirJoinIndex = incoming.nirJoinIndex;
  s.joinedWavelength = incoming.joinedWavelength;
  s.joinedReflectance = incoming.joinedReflectance;
  s.dateTime = toDataBase ? context.now() : incoming.dateTime;
  s.temperature = incoming.temperature;
  s.humidity = incoming.humidity;
  StoreColour(s, ColourFromBands(OwnBandReflectance(s), setup.bandTables));

  const std::filesystem::path folder = SampleFolderPath(context.programFolder, folderName);
  FolderNumbers& numbers = toDataBase ? context.lists.dataBaseNumbers : context.lists.backUpNumbers;
  s.name = FormatC("Sample%d", NextSampleNumber(folder, numbers));
  s.modeText = kNormalModeText;
  context.currentSample = s;

  // The file first: an index line must never name a file that was not written. A file whose
  // index line could not be written is a failed store too (the list would lose it at the next
  // start); the file stays on disk, the lists stay as they were.
  if (int error = WriteSampleFile(s, folder); error != 0) {
    context.lastWriteError = error;
    return false;
  }
  const std::string file = SampleFileName(s);
  std::vector<std::string>& files = toDataBase ? context.lists.dataBaseFiles : context.lists.backUpFiles;
  files.push_back(file);
  const int error = WriteIndexAfterStore(context.lists, folderName);
  NoteFileAdded(folder, numbers, file);
  if (error != 0) {
    files.pop_back();
    context.lastWriteError = error;
    return false;
  }
  int row = -1;
  if (toDataBase) {
    row = static_cast<int>(files.size()) - 1;
    context.lists.checked.push_back(false);
    RememberSample(context.lists, file, s);
  }
  for (SampleLibraryObserver* observer : context.lists.observers) observer->SampleStored(folderName, row);
  return true;
}

}  // namespace orvane
