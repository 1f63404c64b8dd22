#include "app/window/window_settings.h"

#include <QByteArray>
#include <QList>

#include "platform/file_store.h"
#include "platform/write_ops.h"

namespace app {

namespace {

// No screen is wider than this; a larger figure is not a size.
constexpr int kMaxSide = 1 << 15;

const QByteArray kSection = QByteArrayLiteral("[Window]");
const QByteArray kWidth = QByteArrayLiteral("Width");
const QByteArray kHeight = QByteArrayLiteral("Height");
const QByteArray kMaximized = QByteArrayLiteral("Maximized");
const QByteArray kFullScreen = QByteArrayLiteral("FullScreen");
const QByteArray kMotion = QByteArrayLiteral("Motion");

int sideOf(const QByteArray& value) {
    bool ok = false;
    const int side = value.toInt(&ok);
    return ok && side > 0 && side <= kMaxSide ? side : 0;
}

bool flagOf(const QByteArray& value) {
    return value == "1" || value.compare("true", Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string windowSettingsPath(const std::string& statisticsPath) {
    const std::size_t slash = statisticsPath.rfind('/');
    if (statisticsPath.empty() || slash == std::string::npos) {
        return {};
    }
    return statisticsPath.substr(0, slash + 1) + "window.ini";
}

WindowSettings readWindowSettings(const std::string& path, platform::WriteOps& ops) {
    WindowSettings settings;
    if (path.empty()) {
        return settings;
    }
    // Read as the statistics file is: never blocking on a fifo or a device,
    // never following a link another user could have planted.
    const platform::LoadedFile file = platform::loadFile(path, ops, kMaxWindowSettingsBytes);
    if (file.result != platform::LoadResult::Loaded) {
        return settings;
    }
    const QByteArray text = QByteArray::fromStdString(file.bytes);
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
        } else if (key.compare(kMotion, Qt::CaseInsensitive) == 0) {
            settings.motion = flagOf(value);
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
    QByteArray text = kSection + '\n';
    if (settings.size.isValid()) {
        text += kWidth + '=' + QByteArray::number(settings.size.width()) + '\n';
        text += kHeight + '=' + QByteArray::number(settings.size.height()) + '\n';
    }
    text += kMaximized + '=' + (settings.maximized ? '1' : '0') + '\n';
    text += kFullScreen + '=' + (settings.fullScreen ? '1' : '0') + '\n';
    if (settings.motion) {
        text += kMotion + '=' + (*settings.motion ? '1' : '0') + '\n';
    }
    // Stored by the statistics file's own steps, with its rules for folders,
    // links, owners and modes, but under no lock: the lock belongs to the
    // statistics saves, which this file must never hold up.
    platform::WriteOps& ops = platform::realWriteOps();
    platform::FileInFolder target;
    std::string reason;
    if (platform::findFile(path, true, target, reason) != platform::FindResult::Found) {
        return false;
    }
    const platform::LoadedFile old = platform::loadFile(target, ops);
    const bool exists = old.result == platform::LoadResult::Loaded;
    if (old.result == platform::LoadResult::Refused ||
        (exists && platform::writeRefusal(target, old.st) != 0)) {
        return false;
    }
    platform::removeTemporaries(target, false);
    return platform::storeFile(target, text.toStdString(), exists ? &old : nullptr, ops, reason);
}

}  // namespace app
