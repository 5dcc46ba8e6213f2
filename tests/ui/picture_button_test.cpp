// Picture buttons: pressed picture while held, the click only on a release inside, and the
// press ignored while the button's action is not available.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "ui/artwork.h"
#include "ui/picture_button.h"

namespace orvane {
namespace {

using Picture = PictureButton::Picture;

const QSize kSize(89, 50);
const QPoint kInside(40, 25);
// This point lies beyond the button in both directions, at 120 against a width of 89 and 80
// against a height of 50, so it is also outside the lower Export button used below.
const QPoint kOutside(120, 80);

void Move(PictureButton& button, QPoint to) {
  // A move names no changed button but reports the left one as still held, which marks it as part
  // of a drag. sendEvent() delivers it at once, so the picture can be checked right after the
  // call.
  QMouseEvent move(QEvent::MouseMove, to, button.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&button, &move);
}

struct PressCase {
  const char* name;
  QPoint releaseAt;
  int clicks;
};

TEST(PictureButtonTest, ClicksOnlyWhenReleasedInside) {
  const PressCase cases[] = {{"inside", kInside, 1}, {"outside", kOutside, 0}};
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureButton button(PictureButtonId::Measure, kSize);
    button.show();
    QSignalSpy clicked(&button, &PictureButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
    EXPECT_EQ(button.shownPicture(), Picture::Pressed);
    // The press alone changes the picture; the click has to wait for the release.
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, c.releaseAt);
    // The normal picture returns in both cases, so a release outside must end the hold even though
    // it gives no click.
    EXPECT_EQ(button.shownPicture(), Picture::Normal);
    EXPECT_FALSE(button.isHeld());
    EXPECT_EQ(clicked.count(), c.clicks);
  }
}

TEST(PictureButtonTest, PressedPictureFollowsThePointerWhileHeld) {
  PictureButton button(PictureButtonId::Export, QSize(89, 27));
  button.show();
  QSignalSpy clicked(&button, &PictureButton::clicked);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
  Move(button, kOutside);
  EXPECT_EQ(button.shownPicture(), Picture::Normal);
  Move(button, QPoint(20, 12));
  // Leaving the button does not end the hold: coming back shows the pressed picture again, and the
  // release then gives its one click.
  EXPECT_EQ(button.shownPicture(), Picture::Pressed);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 12));
  EXPECT_EQ(clicked.count(), 1);
}

TEST(PictureButtonTest, InactiveButtonIgnoresThePress) {
  PictureButton button(PictureButtonId::Dark, kSize);
  bool linkUp = false;
  // The condition is asked again when needed, so changing the variable later is enough and no new
  // condition has to be set.
  button.SetActiveCondition([&] { return linkUp; });
  button.ShowDisabledPicture(true);
  button.show();
  QSignalSpy clicked(&button, &PictureButton::clicked);

  QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
  EXPECT_EQ(button.shownPicture(), Picture::Disabled);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, kInside);
  EXPECT_EQ(button.shownPicture(), Picture::Disabled);
  EXPECT_EQ(clicked.count(), 0);

  linkUp = true;
  // The picture does not follow the condition by itself, so whoever changes the link state has to
  // update both.
  button.ShowDisabledPicture(false);
  EXPECT_EQ(button.shownPicture(), Picture::Normal);
  QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);
  EXPECT_EQ(clicked.count(), 1);
}

TEST(PictureButtonTest, OtherMouseButtonsDoNothing) {
  PictureButton button(PictureButtonId::Exit, kSize);
  button.show();
  QSignalSpy clicked(&button, &PictureButton::clicked);
  QTest::mousePress(&button, Qt::RightButton, {}, kInside);
  // The right button must not even show the pressed picture, as that would promise a click that
  // does not come.
  EXPECT_EQ(button.shownPicture(), Picture::Normal);
  QTest::mouseRelease(&button, Qt::RightButton, {}, kInside);
  EXPECT_EQ(clicked.count(), 0);
}

TEST(PictureButtonTest, OnlyMeasurementButtonsHaveADisabledPicture) {
  for (const PictureButtonInfo& info : PictureButtonTable()) {
    SCOPED_TRACE(info.objectName);
    PictureButton button(info.id, kSize);
    EXPECT_EQ(button.objectName(), QString::fromLatin1(info.objectName));
    const bool measurement = info.id == PictureButtonId::Dark ||
                             info.id == PictureButtonId::Reference ||
                             info.id == PictureButtonId::Measure;
    EXPECT_EQ(!button.pictures().disabled.isNull(), measurement);
    button.ShowDisabledPicture(true);
    // A button without a disabled picture keeps its normal one when asked for it, so callers may
    // ask without first checking what kind of button it is.
    EXPECT_EQ(button.shownPicture(), measurement ? Picture::Disabled : Picture::Normal);
  }
}

}  // namespace
}  // namespace orvane
