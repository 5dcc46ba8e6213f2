/*
 * Builds device replies as text and checks that the decoders turn them into pixel arrays, header
 * values and sample records. After an optional 28-character header come blocks of 1026 characters:
 * 256 four-digit hexadecimal values and a closing OK. Blocks of one reply start at different base
 * values, so a block stored in the wrong array no longer equals the Values of its expected base. A
 * reply that ends before its last block is complete must give a non-zero code.
 */
#include "spectral/record_decoding.h"

#include <gtest/gtest.h>

#include "foundation/text_io.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"

namespace orvane {
namespace {

// The result has 28 characters: 19 for the date and time, 4 for the temperature, a space and 4 for
// the humidity. Nothing separates the date from the temperature digits, so a date text of another
// length would shift all fields after it.
std::string Header(const char* dateTime, const char* rawTemperature = "6666",
                   const char* rawHumidity = "8000") {
  return std::string(dateTime) + rawTemperature + " " + rawHumidity;
}

// 256 values base, base + 1, ... as four-digit hexadecimal and the closing "OK".
std::string Block(int base) {
  std::string text;
  // The mask holds each value to four digits: base 65535 gives FFFF and then 0000, not 10000, so
  // the block length stays fixed.
  for (int i = 0; i < PixelCount; ++i) AppendFormatC(text, "%04X", unsigned(base + i) & 0xFFFF);
  return text + "OK";
}

PixelInts Values(int base) {
  PixelInts a;
  // Wraps at 16 bits just as Block does, so a decoded Block(n) can be compared with Values(n) for
  // the same base.
  for (int i = 0; i < PixelCount; ++i) a[i] = (base + i) & 0xFFFF;
  return a;
}

// Record n of a reply: distinct signals, whites and darks per block.
std::string FullRecord(const char* dateTime, int n) {
  std::string text = Header(dateTime);
  // Bases lie 1000 apart, more than the 256 values of a block, so no two blocks overlap. Record 0
  // starts with 1000, and the sixth block of record 2 with 1000 * (20 + 5 + 1) = 26000.
  for (int b = 0; b < kMeasurementBlocks; ++b) text += Block(1000 * (10 * n + b + 1));
  return text;
}

// The default tables and their joining pixels, with a device reference a test may set.
struct Decoding {
  Decoding() {
    setup.nirWavelengths = DefaultNirWavelengths();
    setup.visWavelengths = DefaultVisWavelengths();
    ChooseJoinIndices(setup.nirWavelengths, setup.visWavelengths, setup.visJoinIndex,
                      setup.nirJoinIndex);
  }
  SpectralSetup setup;
  DeviceReference reference;
  // Declared last because it is built from the two members above. A test changes reference after
  // construction and expects the decoder to see it, so the context must refer to these members,
  // not hold copies, and must not outlive them.
  DecodeContext context{setup, reference};
};

TEST(HeaderValues, TemperatureAndHumidityFromRawDigits) {
  // The values rise linearly with the raw number over 65536. For 8000, which is half, the humidity
  // is -6 + 125 * 0.5 = 56.5.
  struct Case {
    const char* digits;
    float temperature, humidity;
  } cases[] = {{"6666", 23.437f, 44.0f}, {"0000", -46.85f, -6.0f}, {"FFFF", 128.867f, 118.998f},
               {"8000", 41.01f, 56.5f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(HexToTemperature(c.digits), c.temperature, 0.001f) << c.digits;
    EXPECT_NEAR(HexToHumidity(c.digits), c.humidity, 0.001f) << c.digits;
  }
  EXPECT_EQ(FormatC("%.2f", double{HexToTemperature("6666")}), "23.44");
}

TEST(DataBlock, ReadsFourDigitValuesAndMovesPastTheOk) {
  // Reading starts at offset 2, behind the xx. Three written values and 253 zeros put the OK at
  // offset 1026, so the position ends at 1028: the text size of 1034 less the 6 characters of the
  // second block.
  std::string text = "xx00FFFFFF12G4" + std::string(4 * 253, '0') + "OK" + "0001OK";
  PixelInts a;
  // The 7 marks elements the decoder did not write, which a zero-filled array could not tell from
  // values read as 0.
  a.fill(7);
  std::ptrdiff_t p = 2;
  int s = 0;
  EXPECT_EQ(ReadDataBlock(text, a, p, s), 0);
  EXPECT_EQ(a[0], 255);
  EXPECT_EQ(a[1], 65535);
  EXPECT_EQ(a[2], 0x12);  // a non-digit ends the number
  EXPECT_EQ(s, 1);
  EXPECT_EQ(p, static_cast<std::ptrdiff_t>(text.size()) - 6);

  a.fill(7);
  EXPECT_EQ(ReadDataBlock(text, a, p, s), 0);  // a short block: the rest reads as 0
  EXPECT_EQ(a[0], 1);
  for (int i = 1; i < PixelCount; ++i) ASSERT_EQ(a[i], 0) << i;
  EXPECT_EQ(p, static_cast<std::ptrdiff_t>(text.size()));

  // Starts before the text, inside it and far beyond its end. Without an OK the array stays
  // untouched, yet the position still moves by 2, such as from -4 to -2, and the block is still
  // counted.
  for (std::ptrdiff_t start : {std::ptrdiff_t{-4}, std::ptrdiff_t{3}, std::ptrdiff_t{100000}}) {
    std::string noOk = "0001000200030004";
    std::ptrdiff_t q = start;
    int count = 5;
    a.fill(7);
    EXPECT_EQ(ReadDataBlock(noOk, a, q, count), 1);
    EXPECT_EQ(q, start + 2);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(a[0], 7);
  }
}

TEST(MeasurementReply, OneRecordWithItsJoinedSpectrum) {
  Decoding decoding;
  const DecodeContext& context = decoding.context;
  std::vector<SampleRecord> received;
  EXPECT_EQ(DecodeMeasurementReply(FullRecord("2024/05/06 07:08:09", 0), context, received), 0);
  ASSERT_EQ(received.size(), 1u);
  const SampleRecord& r = received[0];
  EXPECT_EQ(r.dateTime, "2024/05/06 07:08:09");
  EXPECT_NEAR(r.temperature, 23.437f, 0.001f);
  EXPECT_EQ(r.humidity, 56.5f);
  // Fixes the block order within a record: signal, white and dark of NIR, then the same three of
  // VIS.
  EXPECT_EQ(r.nir.signal, Values(1000));
  EXPECT_EQ(r.nir.white, Values(2000));
  EXPECT_EQ(r.nir.dark, Values(3000));
  EXPECT_EQ(r.vis.signal, Values(4000));
  EXPECT_EQ(r.vis.white, Values(5000));
  EXPECT_EQ(r.vis.dark, Values(6000));
  EXPECT_EQ(r.visJoinIndex, 182);
  EXPECT_EQ(r.nirJoinIndex, 49);
  // VIS pixels 0 to 182 give 183 points and NIR pixels 49 to 255 give 207, together 390. Index 183
  // is therefore the first NIR point.
  ASSERT_EQ(r.joinedWavelength.size(), 390u);
  EXPECT_EQ(r.joinedReflectance.size(), 390u);
  EXPECT_EQ(r.joinedWavelength[183], DefaultNirWavelengths()[49]);
  // Not yet stored: no name, wavelengths or reflectances.
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.vis.wavelength, PixelFloats{});
  EXPECT_EQ(r.nir.reflectance, PixelFloats{});
}

TEST(MeasurementReply, SeveralRecordsInOrderAndIncompleteOnesDropped) {
  Decoding decoding;
  const DecodeContext& context = decoding.context;
  std::vector<SampleRecord> received;
  std::string three = FullRecord("2024/01/01 00:00:01", 1) + FullRecord("2024/01/01 00:00:02", 2) +
                      FullRecord("2024/01/01 00:00:03", 3);
  EXPECT_EQ(DecodeMeasurementReply(three, context, received), 0);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2].dateTime, "2024/01/01 00:00:03");
  EXPECT_EQ(received[1].vis.dark, Values(26000));
  EXPECT_EQ(received[0].joinedWavelength.size(), received[2].joinedWavelength.size());

  std::string full = FullRecord("2024/05/06 07:08:09", 0);
  // In turn: the last block missing, only the final K missing, an end inside the header one
  // character after the date, and a long text without an OK.
  for (std::string cut : {full.substr(0, full.size() - 1026), full.substr(0, full.size() - 1),
                          full.substr(0, 20), std::string(200000, '0')}) {
    received.clear();
    EXPECT_NE(DecodeMeasurementReply(cut, context, received), 0);
    EXPECT_TRUE(received.empty()) << cut.size();
  }
}

TEST(NewestRecordReply, TakesWhiteAndDarkFromTheDeviceReference) {
  Decoding decoding;
  decoding.reference.nirWhite = Values(50000);
  decoding.reference.nirDark = Values(100);
  decoding.reference.visWhite = Values(40000);
  decoding.reference.visDark = Values(200);
  const DecodeContext& context = decoding.context;
  std::vector<SampleRecord> received;
  // This reply carries just the NIR and VIS signals, so whites and darks can come from nowhere but
  // the reference set above.
  std::string reply = Header("2024/05/06 07:08:09", "0000", "0000") + Block(20000) + Block(30000);
  EXPECT_EQ(DecodeNewestRecordReply(reply, context, received), 0);
  ASSERT_EQ(received.size(), 1u);
  const SampleRecord& r = received[0];
  EXPECT_EQ(r.temperature, -46.85f);
  EXPECT_EQ(r.nir.signal, Values(20000));
  EXPECT_EQ(r.vis.signal, Values(30000));
  EXPECT_EQ(r.nir.white, decoding.reference.nirWhite);
  EXPECT_EQ(r.vis.dark, decoding.reference.visDark);
  EXPECT_EQ(r.joinedWavelength.size(),
            static_cast<size_t>(decoding.setup.visJoinIndex - decoding.setup.nirJoinIndex + 257));
}

TEST(ReferenceReply, HeaderAndAlternatingBlocks) {
  PixelInts nir{}, vis{};
  ReferenceHeader header;
  std::string reply = Header("2024/05/06 07:08:09", "6666", "8000") + Block(45000) + Block(41000);
  EXPECT_EQ(DecodeReferenceReply(reply, nir, vis, header), 0);
  EXPECT_EQ(header.dateTime, "2024/05/06 07:08:09");
  EXPECT_EQ(header.humidity, 56.5f);
  EXPECT_EQ(nir, Values(45000));
  EXPECT_EQ(vis, Values(41000));

  // Cut after the NIR block: the VIS array keeps its previous content.
  PixelInts before = vis;
  // Keeps the 28 header characters and one whole block of 1026.
  std::string cut = reply.substr(0, 28 + 1026);
  EXPECT_NE(DecodeReferenceReply(cut, nir, vis, header), 0);
  EXPECT_EQ(vis, before);
}

TEST(ReferenceReply, MeasuredReferenceHasNoHeader) {
  PixelInts nir{}, vis{};
  EXPECT_EQ(ReadAlternatingBlocks(Block(45000) + Block(41000), nir, vis), 0);
  EXPECT_EQ(nir, Values(45000));
  EXPECT_EQ(vis, Values(41000));
  EXPECT_NE(ReadAlternatingBlocks(Block(1), nir, vis), 0);
  EXPECT_EQ(vis, Values(41000));
}

TEST(ReferenceReply, GarbledHeaderTextIsKeptPrintable) {
  PixelInts nir{}, vis{};
  ReferenceHeader header;
  // Each of the two unprintable bytes becomes one question mark, so the date keeps its 19
  // characters.
  std::string reply = "2024/05/06 07:\xFF\x01:09" + std::string("6666 8000") + Block(1) + Block(2);
  DecodeReferenceReply(reply, nir, vis, header);
  EXPECT_EQ(header.dateTime, "2024/05/06 07:??:09");
}

}  // namespace
}  // namespace orvane
