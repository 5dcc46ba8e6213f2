/*
 * Fills, copies and clears one record to show that a copy has joined lists of its own and that a
 * cleared record equals a newly constructed one.
 */
#include "spectral/sample_record.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SampleRecord, ClearedEqualsFreshAndCopiesOwnTheirLists) {
  SampleRecord used;
  used.name = "Sample3";
  used.red = 255;
  used.vis.signal[7] = 1234;
  used.joinedWavelength = {400.0f, 401.0f};
  used.joinedReflectance = {0.5f, 0.6f};

  SampleRecord copy = used;
  copy.joinedWavelength.push_back(402.0f);
  EXPECT_EQ(used.joinedWavelength.size(), 2u);
  EXPECT_EQ(copy.red, 255);

  ClearSampleRecord(used);
  EXPECT_EQ(used, SampleRecord{});
  EXPECT_TRUE(used.joinedWavelength.empty());
}

}  // namespace
}  // namespace orvane
