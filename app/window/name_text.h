#pragma once

#include <QString>
#include <QValidator>

namespace app {

// text cut to at most maxUnits UTF-16 units, only where one character ends
// and the next begins: never between the halves of a surrogate pair, and not
// inside a cluster the player sees as one character (a flag, an emoji joined
// with ZWJ, a letter with its accents) unless that one cluster is longer than
// the whole room.
QString cutToWholeCharacters(const QString& text, qsizetype maxUnits);
// How many UTF-16 units that cut keeps.
qsizetype wholeCharacterEnd(const QString& text, qsizetype maxUnits);

// text without its control characters (Unicode category Cc), for showing a
// name in the caption or the status bar; the name itself is kept as entered.
QString withoutControlCharacters(const QString& text);

// Holds a line edit to at most maxUnits UTF-16 units of whole characters.
// Like a maximum length it drops what was just typed or pasted, not the text
// after the cursor, but it never cuts a character in two.
class WholeCharacterLimit : public QValidator {
  public:
    WholeCharacterLimit(qsizetype maxUnits, QObject* parent) : QValidator(parent), max_(maxUnits) {}
    State validate(QString& input, int& pos) const override;

  private:
    qsizetype max_;
};

}  // namespace app
