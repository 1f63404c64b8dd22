#include "cards/render/glyph_outlines.h"

#include <QFont>
#include <QPainterPath>
#include <map>
#include <mutex>
#include <utility>

namespace cards::art {

const GlyphOutline& glyphOutline(const QString& text, bool serif) {
    // Nodes of a std::map never move, so a reference handed out stays good
    // while others are added.
    static std::mutex mutex;
    static std::map<std::pair<bool, QString>, GlyphOutline> outlines;

    const std::lock_guard<std::mutex> lock(mutex);
    auto [at, added] = outlines.try_emplace({serif, text});
    if (added) {
        QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(100);
        font.setStyleStrategy(QFont::PreferOutline);
        QPainterPath path;
        path.addText(0, 0, font, text);
        at->second.path = pathData(path);
        at->second.bounds = path.boundingRect();
    }
    return at->second;
}

}  // namespace cards::art
