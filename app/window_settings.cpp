#include "app/window_settings.h"

#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace app {

namespace {

// No screen is wider than this; a larger figure is not a size.
constexpr int kMaxSide = 1 << 15;

const QByteArray kSection = QByteArrayLiteral("[Window]");
const QByteArray kWidth = QByteArrayLiteral("Width");
const QByteArray kHeight = QByteArrayLiteral("Height");
const QByteArray kMaximized = QByteArrayLiteral("Maximized");
const QByteArray kFullScreen = QByteArrayLiteral("FullScreen");

int sideOf(const QByteArray& value) {
    bool ok = false;
    const int side = value.toInt(&ok);
    return ok && side > 0 && side <= kMaxSide ? side : 0;
}

bool flagOf(const QByteArray& value) {
    return value == "1" || value.compare("true", Qt::CaseInsensitive) == 0;
}

QString localPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

std::string windowSettingsPath(const std::string& statisticsPath) {
    const std::size_t slash = statisticsPath.rfind('/');
    if (statisticsPath.empty() || slash == std::string::npos) {
        return {};
    }
    return statisticsPath.substr(0, slash + 1) + "window.ini";
}

WindowSettings readWindowSettings(const std::string& path) {
    WindowSettings settings;
    QFile file(localPath(path));
    // A fifo or a device would block the start, or never end.
    if (path.empty() || !QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        return settings;
    }
    const QByteArray text = file.read(kMaxWindowSettingsBytes + 1);
    if (text.size() > kMaxWindowSettingsBytes) {
        return settings;
    }
    int width = 0;
    int height = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;  // a section, a comment or noise
        }
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key.compare(kWidth, Qt::CaseInsensitive) == 0) {
            width = sideOf(value);
        } else if (key.compare(kHeight, Qt::CaseInsensitive) == 0) {
            height = sideOf(value);
        } else if (key.compare(kMaximized, Qt::CaseInsensitive) == 0) {
            settings.maximized = flagOf(value);
        } else if (key.compare(kFullScreen, Qt::CaseInsensitive) == 0) {
            settings.fullScreen = flagOf(value);
        }
    }
    if (width > 0 && height > 0) {
        settings.size = QSize(width, height);
    }
    return settings;
}

bool writeWindowSettings(const std::string& path, const WindowSettings& settings) {
    if (path.empty()) {
        return false;
    }
    const QString target = localPath(path);
    // The statistics file's save makes the folder, owned as that file must
    // be; this one only writes into the folder of whoever runs the game, and
    // never through a link: root with another user's home writes nothing
    // where that user could have pointed it elsewhere.
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir() || QFileInfo(folder.canonicalFilePath()).ownerId() != ::geteuid() ||
        QFileInfo(target).isSymLink()) {
        return false;
    }
    QByteArray text = kSection + '\n';
    if (settings.size.isValid()) {
        text += kWidth + '=' + QByteArray::number(settings.size.width()) + '\n';
        text += kHeight + '=' + QByteArray::number(settings.size.height()) + '\n';
    }
    text += kMaximized + '=' + (settings.maximized ? '1' : '0') + '\n';
    text += kFullScreen + '=' + (settings.fullScreen ? '1' : '0') + '\n';
    QSaveFile file(target);
    // Never the in-place rewrite QSaveFile falls back to: a torn file is
    // worse than an old one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace app
