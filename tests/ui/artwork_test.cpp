// The drawn pictures: every picture the window layout names exists at the asked size, and the
// pressed and disabled faces differ from the normal one.
#include <gtest/gtest.h>

#include <QImage>

#include "ui/artwork.h"

namespace orvane {
namespace {

TEST(ArtworkTest, EveryPictureOfTheWindowIsDrawnAtItsSize) {
  const QSize size(60, 30);
  for (int resource = 136; resource <= 176; ++resource) {
    if ((resource >= 154 && resource <= 156) || (resource >= 159 && resource <= 160)) continue;
    SCOPED_TRACE(resource);
    const QPixmap picture = DrawPicture(resource, size);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), size);
  }
  EXPECT_TRUE(DrawPicture(999, size).isNull());
  EXPECT_FALSE(ApplicationIcon().pixmap(QSize(32, 32)).isNull());
}

TEST(ArtworkTest, ButtonFacesDifferByState) {
  for (const PictureButtonInfo& info : PictureButtonTable()) {
    SCOPED_TRACE(info.objectName);
    const ButtonPictures pictures = DrawButtonPictures(info.id, QSize(89, 50));
    const QImage normal = pictures.normal.toImage();
    EXPECT_NE(normal, pictures.pressed.toImage());
    if (info.disabled) {
      EXPECT_NE(normal, pictures.disabled.toImage());
    }
  }
  EXPECT_NE(DrawLinkStatusPicture(true, QSize(72, 23)).toImage(),
            DrawLinkStatusPicture(false, QSize(72, 23)).toImage());
}

}  // namespace
}  // namespace orvane
