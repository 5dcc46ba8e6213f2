// orvane-render-icons OUTDIR SIZE...: writes the application icon, drawn by the program's own
// artwork code, as OUTDIR/hicolor/SIZExSIZE/apps/orvane.png for the desktop's icon theme.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "ui/artwork.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");  // runs during the build, without a display
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvane-render-icons OUTDIR SIZE...\n");
    return 2;
  }
  const QIcon icon = orvane::ApplicationIcon();
  for (int i = 2; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(side);
    if (side <= 0 || !QDir().mkpath(folder) ||
        !icon.pixmap(side, side).save(folder + QStringLiteral("/orvane.png"), "PNG")) {
      std::fprintf(stderr, "orvane-render-icons: cannot write the %s pixel icon into %s\n", argv[i], argv[1]);
      return 1;
    }
  }
  return 0;
}
