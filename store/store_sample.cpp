/*
 * Completes a received record and hands it to the library: the set-up's wavelengths join each
 * channel's measured arrays, then come pixel reflectances, band values and finally colour. Those
 * calculations build on what is already in the new record, so their order matters. The incoming
 * record is never changed.
 */
#include "store/store_sample.h"

#include "foundation/text_io.h"
#include "spectral/colorimetry.h"
#include "spectral/reflectance.h"

namespace orvane {
namespace {

void CompleteChannel(const ChannelData& in, const PixelFloats& wavelengths, ChannelData& out) {
  out.signal = in.signal;
  out.white = in.white;
  out.dark = in.dark;
  out.wavelength = wavelengths;
  // Is given out alone, so the four arrays above must be set first.
  ComputePixelReflectances(out);
}

}  // namespace

std::string LocalDateTimeNow() { return LocalDateTimeText(); }

std::string UnstoredSamplesText(std::string_view head, const std::vector<UnstoredSample>& unstored) {
  std::string text(head);
  // With no slash, find gives npos, npos + 1 wraps to 0 and the whole text is kept.
  for (const UnstoredSample& sample : unstored) text += "\n" + sample.file.substr(sample.file.find('/') + 1);
  return text;
}

SampleRecord CompleteSample(const SampleRecord& incoming, SampleFolder folder, const SpectralSetup& setup,
                            const std::function<std::string()>& now) {
  // The incoming name is not copied: SampleLibrary::Add names the sample.
  SampleRecord s;
  CompleteChannel(incoming.nir, setup.nirWavelengths, s.nir);
  CompleteChannel(incoming.vis, setup.visWavelengths, s.vis);
  ComputeBandValues(s, setup.bandPixel, setup.bandTables);
  s.visJoinIndex = incoming.visJoinIndex;
  s.nirJoinIndex = incoming.nirJoinIndex;
  s.joinedWavelength = incoming.joinedWavelength;
  s.joinedReflectance = incoming.joinedReflectance;
  s.dateTime = folder == SampleFolder::DataBase ? now() : incoming.dateTime;
  s.temperature = incoming.temperature;
  s.humidity = incoming.humidity;
  StoreColour(s, ColourFromBands(OwnBandReflectance(s), setup.bandTables));
  return s;
}

StoredSample StoreSample(const SampleRecord& incoming, SampleFolder folder, const SpectralSetup& setup,
                         SampleLibrary& library, const std::function<std::string()>& now) {
  return library.Add(folder, CompleteSample(incoming, folder, setup, now));
}

}  // namespace orvane
