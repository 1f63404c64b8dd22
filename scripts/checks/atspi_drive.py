#!/usr/bin/python3
"""Plays the game by keys as a screen reader's user would, listening on the
accessibility bus: every play, stock turn, undo, redo, cleared hand, blocked
game and hint answer must arrive as events a screen reader speaks, with the
right words: a change of the focused table's description, and a notification
that shows.

    atspi_drive.py GAME_PID LINE...    LINE: the best line of the deal, as
                                       `brindlow --solve` prints it
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

heard = []  # (event type, source role, focused, text)
shown = []  # the names of notifications as they showed


def on_event(event):
    try:
        source = event.source
        if event.type == "object:state-changed:showing":
            if event.detail1 == 1 and source.getRoleName() == "notification":
                shown.append(source.name or "")
            return
        focused = source.getState().contains(pyatspi.STATE_FOCUSED)
        heard.append((event.type, source.getRoleName(), focused, source.description or ""))
    except Exception as error:  # an object gone meanwhile
        heard.append((event.type, "", False, "error: %s" % error))


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


# Every wait ends at the event it waits for; the time is only the outer
# guard, long enough for a machine loaded to several times its cores.
GUARD = 60.0


def wait_for(test, what, timeout=GUARD):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump(0.05)
        found = test()
        if found:
            return found
    sys.exit("atspi: timed out waiting for " + what)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def x_focus_name():
    done = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True,
                          text=True, check=False)
    return done.stdout.strip()


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def find(node, test, depth=0):
    if node is None or depth > 12:
        return None
    if test(node):
        return node
    for child in node:
        got = find(child, test, depth + 1)
        if got is not None:
            return got
    return None


def said(pattern, since, what, timeout=GUARD):
    """The first description change of the focused table after since that
    matches pattern; a notification with the same words must show too."""
    regex = re.compile(pattern)

    def match():
        for event_type, role, focused, text in heard[since:]:
            if (event_type == "object:property-change:accessible-description" and focused
                    and role == "panel" and regex.search(text)):
                return text
        return None

    text = wait_for(match, what + " (" + pattern + ")", timeout)
    wait_for(lambda: text in shown, "the notification of " + what, timeout)
    print("atspi: heard %-12s %s" % (what, text))
    return text


RANKS = ["Ace", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Jack",
         "Queen", "King"]


def rank(card):
    word = card.split(" of ")[0]
    return RANKS.index(word) + 1 if word in RANKS else None


def check_refusals(table, first):
    """Keys that do nothing at the deal say why."""
    mark = len(heard)
    key("BackSpace")
    said(r"^Nothing to undo$", mark, "no undo")
    mark = len(heard)
    key("ctrl+y")
    said(r"^Nothing to redo$", mark, "no redo")
    names = [child.name for child in table]
    foundation = next(n.split(": ", 1)[1] for n in names if n.startswith("Foundation: "))
    for name in names:
        found = re.match(r"^Column (\d), bottom card: (.*)$", name)
        if not found or found.group(1) == first:
            continue
        card, on = rank(found.group(2)), rank(foundation)
        if card is not None and on is not None and abs(card - on) != 1:
            mark = len(heard)
            key(found.group(1))
            said(r"^The %s does not play on the %s$" % (re.escape(found.group(2)),
                                                        re.escape(foundation)), mark, "no play")
            return
    sys.exit("atspi: the deal has no column card that does not play")


def check_figures(app):
    """The scores read as figures: each box's text is its number."""
    for box in ("Current Score", "Average Score", "High Score"):
        def figure(node, box=box):
            if node.name != box:
                return False
            try:
                text = node.queryText()
                return re.match(r"^-?\d+$", text.getText(0, text.characterCount)) is not None
            except NotImplementedError:
                return False
        node = wait_for(lambda: find(app, figure), "the figure of " + box)
        text = node.queryText()
        print("atspi: read   %-12s %s %s" % ("figure", box, text.getText(0, text.characterCount)))


def check_deal(app):
    """The deal's number, shown in the menu bar, is in the tree with its words."""
    def deal(node):
        if node.name != "Deal" or node.getRoleName() == "menu item":
            return False
        try:
            text = node.queryText()
            return "Deal" in text.getText(0, text.characterCount)
        except NotImplementedError:
            return False
    node = wait_for(lambda: find(app, deal), "the deal's number in the tree")
    text = node.queryText()
    print("atspi: read   %-12s %s" % ("deal", text.getText(0, text.characterCount)))


def check_help(app):
    """F1's help is a window of the program's, named, that Escape closes."""
    key("F1")

    def shown():
        for child in app:
            if child is not None and child.name == "Help" and child.getState().contains(
                    pyatspi.STATE_SHOWING):
                return child
        return None
    wait_for(shown, "the help window in the tree")
    print("atspi: found  help window")
    key("Escape")
    wait_for(lambda: shown() is None, "the help window to close")


def main():
    pid = int(sys.argv[1])
    line = sys.argv[2:]
    for kind in ("object:property-change:accessible-description", "object:state-changed:focused",
                 "object:state-changed:showing", "focus:"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    app = wait_for(lambda: find_app(pid), "the game on the bus")

    # The name prompt, then the table with the focus.
    wait_for(lambda: find(app, lambda n: n.getRoleName() == "text"), "the name prompt")
    # A box takes no key in its first moment.
    time.sleep(0.5)
    subprocess.run(["xdotool", "type", "--delay", "20", "Listener"], check=True)
    key("Return")
    table = wait_for(lambda: find(app, lambda n: n.name == "Table"), "the table")
    wait_for(lambda: table.getState().contains(pyatspi.STATE_FOCUSED), "the focus on the table")
    # The keys go where the X server sends them: the prompt's window may
    # hold its focus a moment longer than the table takes Qt's.
    wait_for(lambda: x_focus_name().startswith("Brindlow - "), "the keyboard at the game's window")

    check_refusals(table, line[0])

    # The deal's best line, move by move, with an Undo, a Redo and the hint at
    # the start.
    card = r"(Ace|Two|Three|Four|Five|Six|Seven|Eight|Nine|Ten|Jack|Queen|King) of \w+|Joker"
    stock = 19
    for i, move in enumerate(line):
        mark = len(heard)
        if move == "S":
            key("space")
            stock -= 1
            said(r"^(%s) from the stock; %d left$" % (card, stock), mark, "stock turn")
        elif i + 1 < len(line):
            key(move)
            played = said(r"^(%s) to the foundation; score -?\d+$" % card, mark, "play")
            if i == 0:
                mark = len(heard)
                key("BackSpace")
                name = played.split(" to the foundation")[0]
                said(r"^%s back to column %s; score -?\d+$" % (re.escape(name), move), mark, "undo")
                mark = len(heard)
                key("ctrl+y")
                said(r"^Redo: %s to the foundation; score -?\d+$" % re.escape(name), mark, "redo")
                mark = len(heard)
                key("BackSpace")
                said(r"^%s back to column %s; score -?\d+$" % (re.escape(name), move), mark, "undo")
                mark = len(heard)
                key("h")
                said(r"\S", mark, "hint")
                mark = len(heard)
                key(move)
                said(r"^%s to the foundation; score -?\d+$" % re.escape(name), mark, "play again")
        else:
            key(move)
            cleared = r"^Hand cleared: bonus 10 \+ %d; score -?\d+; a new hand is dealt" % stock
            said(cleared + r"(\. From the deal.*)?$", mark, "cleared hand")
            # The review comes within milliseconds: it must join the line
            # it follows, not cut it off.
            said(cleared + r"\. From the deal, the best line clears this hand with %d stock "
                 r"cards? left$" % stock, mark, "its review")

    # The same deal again (the clock stands still): the stock turned to the
    # end, then the columns pressed until the game is over.
    for left in range(18, -1, -1):
        mark = len(heard)
        key("space")
        said(r"^(%s) from the stock; %d left" % (card, left), mark, "stock turn")
    over = re.compile(r"Game over: score -?\d+\. Deal \d+ is over: no card plays and the stock "
                      r"is empty\. Click the foundation card to end the game\.")
    end = time.monotonic() + GUARD
    while not any(over.search(text) for _, _, _, text in heard[mark:]):
        if time.monotonic() > end:
            sys.exit("atspi: the game never said it was over")
        for column in "1234567":
            key(column)
            pump(0.1)
            # No key after the end: its answer would stand over the line.
            if any(over.search(text) for _, _, _, text in heard[mark:]):
                break
    said(over.pattern, mark, "blocked game")
    said(over.pattern + r" From the deal, the best line clears this hand with 3 stock cards left$",
         mark, "its review")
    check_figures(app)
    check_deal(app)
    check_help(app)
    print("atspi: every action was heard")


if __name__ == "__main__":
    main()
