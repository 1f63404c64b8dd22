#include "app/window/name_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace app {

namespace {

// A regional indicator (half of a flag) starts at pos.
bool regionalIndicatorAt(const QString& text, qsizetype pos) {
    return pos >= 0 && pos + 1 < text.size() && text.at(pos).unicode() == 0xD83C &&
           text.at(pos + 1).unicode() >= 0xDDE6 && text.at(pos + 1).unicode() <= 0xDDFF;
}

}  // namespace

qsizetype wholeCharacterEnd(const QString& text, qsizetype maxUnits) {
    if (text.size() <= maxUnits) {
        return text.size();
    }
    if (maxUnits <= 0) {
        return 0;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(maxUnits);
    qsizetype end = graphemes.isAtBoundary() ? maxUnits : graphemes.toPreviousBoundary();
    // A flag is a pair of regional indicators. Qt 6.4 pairs a run of them
    // wrongly when an emoji comes before it, so a cut there goes back to
    // where the pairs start anew.
    if (regionalIndicatorAt(text, end)) {
        qsizetype before = 0;
        while (regionalIndicatorAt(text, end - 2 * (before + 1))) {
            ++before;
        }
        if (before % 2 != 0) {
            end -= 2;
        }
    }
    if (end <= 0) {
        // The first cluster alone is longer than the room: cut it between
        // code points rather than leave nothing.
        end = maxUnits;
        if (text.at(end - 1).isHighSurrogate()) {
            --end;
        }
    }
    return end;
}

QString cutToWholeCharacters(const QString& text, qsizetype maxUnits) {
    return text.left(wholeCharacterEnd(text, maxUnits));
}

QString withoutControlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Every Cc character is in the BMP, so no surrogate is ever one.
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            out.append(c);
        }
    }
    return out;
}

QValidator::State WholeCharacterLimit::validate(QString& input, int& pos) const {
    if (input.size() <= max_) {
        return Acceptable;
    }
    const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
    const QString after = input.mid(cursor);
    if (after.size() <= max_) {
        // What went in last ends at the cursor: take the excess from there.
        const QString before = cutToWholeCharacters(input.left(cursor), max_ - after.size());
        input = before + after;
        pos = static_cast<int>(before.size());
    } else {
        input = cutToWholeCharacters(input, max_);
        pos = static_cast<int>(std::min(cursor, input.size()));
    }
    return Acceptable;
}

}  // namespace app
