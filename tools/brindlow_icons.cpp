// Writes the program icon as PNG files in the freedesktop icon-theme layout:
//   brindlow_icons OUTDIR [APP_ID]
// gives OUTDIR/<N>x<N>/apps/APP_ID.png for every size the desktop uses. The
// 32-pixel one is the 16-colour drawing; the others are drawn at their size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>

#include "cards/render/card_art.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTDIR APP_ID SIZE...\n", argv[0]);
        return 2;
    }
    // Text in the drawing needs the font database, hence a GUI application.
    QGuiApplication application(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString appId = QString::fromLocal8Bit(argv[2]);

    // The sizes come from the build, which installs exactly these.
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
            return 1;
        }
        const QImage image = size == 32 ? cards::programIcon32() : cards::programIconLarge(size);
        const QString file = dir + "/" + appId + ".png";
        if (image.isNull() || !image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
