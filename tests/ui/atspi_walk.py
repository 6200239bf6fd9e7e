#!/usr/bin/python3
"""The component as a screen reader meets it, through the real accessibility bus: the demo
host on a display of its own, driven by the keyboard alone (keys sent through the
accessibility registry), while the test listens to what the windows report. Checks the
window roles and titles, the captions tied to their values, and the focus along a run that
adds an invoice of two lines (product chosen from the list, price, quantity, discount) and
saves it; the tip window must not take the focus or show as a window to focus.

Usage: atspi_walk.py --host DEMOHOST --gendb GENDB --edition en|ar
Exit 0 when every check holds, 1 on a fault, 77 (skip) when the tools are not installed."""

import argparse
import os
import signal
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_session  # noqa: E402

TEXTS = {
    "en": {
        "about": "About Brellin", "orders": "Orders", "view": "View Invoice",
        "add": "Add", "save": "Save", "customerCaption": "Customer Name:",
    },
    "ar": {
        "about": "حول Brellin...", "orders": "الطلبـــات", "view": "View Invoice",
        "add": "إضـــافة", "save": "حــــفـظ", "customerCaption": "إسم العميــل",
    },
}
HEADINGS = ["Product ID", "Product Name", "Unit Price", "Quantity", "Discount",
            "Extended Price"]

KEY = {"Tab": 0xff09, "Return": 0xff0d, "Escape": 0xff1b, "Left": 0xff51, "Up": 0xff52,
       "Right": 0xff53, "Down": 0xff54, "space": 0x20, "period": 0x2e, "x": 0x78}


class Fault(Exception):
    pass


class Walk:
    def __init__(self, pyatspi, edition, log):
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.ctx = GLib.MainContext.default()
        self.texts = TEXTS[edition]
        self.log = log
        self.focused = None
        self.focus_log = []
        pyatspi.Registry.registerEventListener(self._focus, "object:state-changed:focused")

    # --- what the bus tells -------------------------------------------------------------
    def _focus(self, event):
        if event.detail1:
            self.focused = event.source
            try:
                self.focus_log.append(self.describe(event.source))
            except Exception:  # an object gone by now
                pass

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            while self.ctx.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.02)

    def role(self, acc):
        return acc.getRoleName()

    def value(self, acc):
        """What the object shows: an editor's text, a cell's description, a list's choice."""
        role = self.role(acc)
        if role == "table cell":
            return acc.description
        try:
            text = acc.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            pass
        if role == "combo box":
            return acc.name  # a list's name is its choice; its label names it
        return acc.description

    def describe(self, acc):
        if acc is None:
            return "nothing"
        return "%s %r (%r)" % (self.role(acc), acc.name, self.value(acc))

    def wait_for(self, what, check, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump(0.05)
            try:
                if check():
                    return
            except Exception:  # the tree changes under the query
                pass
        raise Fault("waited in vain for " + what + "; focus was on "
                    + self.describe(self.focused) + "; focus history: "
                    + " | ".join(self.focus_log[-6:]))

    def key(self, name, settle=0.25):
        self.pyatspi.Registry.generateKeyboardEvent(KEY[name], None, self.pyatspi.KEY_SYM)
        self.pump(settle)

    def type(self, text):
        # A printable character's key symbol is its own code.
        for ch in text:
            self.pyatspi.Registry.generateKeyboardEvent(ord(ch), None, self.pyatspi.KEY_SYM)
            self.pump(0.15)

    def labels_of(self, acc):
        return [rel.getTarget(i).name for rel in acc.getRelationSet()
                if rel.getRelationType() == self.pyatspi.RELATION_LABELLED_BY
                for i in range(rel.getNTargets())]

    def focus_is(self, role, name=None, value=None):
        f = self.focused
        return (f is not None and self.role(f) == role and (name is None or f.name == name)
                and (value is None or self.value(f) == value))

    def expect_focus(self, role, name=None, value=None, seconds=10):
        self.wait_for("focus on %s %r (%r)" % (role, name, value),
                      lambda: self.focus_is(role, name, value), seconds)
        self.log("focus: " + self.describe(self.focused))

    def tab_to(self, role, name, presses=40):
        for _ in range(presses):
            if self.focus_is(role, name):
                self.log("focus: " + self.describe(self.focused))
                return
            self.key("Tab")
        raise Fault("Tab never reached %s %r; focus history: %s"
                    % (role, name, " | ".join(self.focus_log[-8:])))

    def move_to_column(self, heading):
        """Arrow keys along the row until the focused cell is the column's: the grid reports
        each cell it passes."""
        for direction in ("Right", "Left"):
            for _ in range(8):
                if self.focus_is("table cell", heading):
                    self.log("focus: " + self.describe(self.focused))
                    return
                before = self.focused
                self.key(direction, 0.3)
                if self.focused is before:
                    break
        raise Fault("the arrow keys never reached the %r cell; focus history: %s"
                    % (heading, " | ".join(self.focus_log[-8:])))

    def enter(self, window):
        """Waits until the window manager has made the window the active one."""
        self.wait_for("%r to become active" % window.name,
                      lambda: window.getState().contains(self.pyatspi.STATE_ACTIVE))

    # --- the application ----------------------------------------------------------------
    def application(self, pid):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None

    def windows(self, app):
        return [app[i] for i in range(app.childCount)]

    def window(self, app, name):
        for w in self.windows(app):
            if w is not None and w.name == name:
                return w
        return None

    def walk_tree(self, acc, depth=0):
        yield acc
        if depth < 12:
            for i in range(acc.childCount):
                child = acc[i]
                if child is not None:
                    yield from self.walk_tree(child, depth + 1)


def run(args, log):
    session = atspi_session.Session()
    try:
        session.start()
        import pyatspi  # connects to the session's bus, so only now
        walk = Walk(pyatspi, args.edition, log)
        texts = walk.texts
        db = os.path.join(session.dir, "orders.db")
        import subprocess
        subprocess.run([args.gendb, "--output", db, "--orders", "12"]
                       + (["--arabic"] if args.edition == "ar" else []),
                       check=True, capture_output=True, timeout=60)
        before = sqlite3.connect(db).execute("SELECT MAX(OrderID) FROM Orders").fetchone()[0]
        host = session.launch(
            [args.host, "--database", db, "--form", os.path.join(session.dir, "host.frm")]
            + (["--arabic"] if args.edition == "ar" else []),
            {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
             "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8"})
        app = None

        def found():
            nonlocal app
            app = walk.application(host.pid)
            return app is not None and app.childCount > 0
        walk.wait_for("the demo host on the accessibility bus", found, 30)

        faults = []

        def check(condition, text):
            if not condition:
                faults.append(text)
                log("FAULT: " + text)

        # The host's form: a frame with its title.
        walk.pump(1.0)
        form = walk.windows(app)[0]
        check(walk.role(form) == "frame", "the host's form is a %s" % walk.role(form))
        check(form.name != "", "the host's form has no title")
        log("window: %s %r" % (walk.role(form), form.name))
        walk.enter(form)

        # View Invoice: the about box first, a dialog with its title, then the orders window.
        walk.tab_to("push button", texts["view"])
        walk.key("space")
        walk.wait_for("the about box", lambda: walk.window(app, texts["about"]) is not None)
        about = walk.window(app, texts["about"])
        log("window: %s %r" % (walk.role(about), about.name))
        check(walk.role(about) == "dialog", "the about box is a %s" % walk.role(about))
        walk.enter(about)
        walk.key("Return")
        walk.wait_for("the orders window", lambda: walk.window(app, texts["orders"]) is not None
                      and walk.window(app, texts["about"]) is None, 20)
        orders = walk.window(app, texts["orders"])
        log("window: %s %r" % (walk.role(orders), orders.name))
        check(walk.role(orders) == "frame", "the orders window is a %s" % walk.role(orders))
        walk.enter(orders)

        # Every value label is read with its caption.
        labels = [a for a in walk.walk_tree(orders) if walk.role(a) == "label"]
        captions = {}
        for label in labels:
            for rel in label.getRelationSet():
                if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    captions[label.name] = rel.getTarget(0).name
        log("values with captions: %r" % captions)
        check(len(set(captions.values())) >= 11,
              "only %d captions are tied to values: %r" % (len(set(captions.values())), captions))
        customer = [name for name, caption in captions.items()
                    if caption == texts["customerCaption"]]
        check(len(customer) == 1 and customer[0] != "",
              "the customer's name is not read with %r" % texts["customerCaption"])

        # Add, by the keyboard.
        walk.tab_to("push button", texts["add"])
        walk.key("space")
        walk.wait_for("edit mode", lambda: any(
            walk.role(a) == "push button" and a.name == texts["save"]
            and a.getState().contains(pyatspi.STATE_SHOWING) for a in walk.walk_tree(orders)))
        walk.tab_to("table cell", None)
        check(walk.focused.name in HEADINGS,
              "the grid's cell is named %r, not by its heading" % walk.focused.name)

        # The tip on the Product ID column: shown, never focusable, the focus stays put.
        walk.move_to_column("Product ID")
        walk.key("x", 0.4)
        tips = [w for w in walk.windows(app) if w is not None and walk.role(w) == "tool tip"]
        log("tip: %r" % [(walk.role(w), w.name) for w in tips])
        check(len(tips) == 1, "the tip window is not shown as a tool tip: %r"
              % [(walk.role(w), w.name) for w in walk.windows(app) if w is not None])
        for w in walk.windows(app):
            if w is not None and w.getState().contains(pyatspi.STATE_FOCUSABLE) \
                    and walk.role(w) not in ("frame", "dialog"):
                check(False, "a focusable window that is no frame or dialog: %s %r"
                      % (walk.role(w), w.name))
        check(walk.focus_is("table cell", "Product ID"),
              "the tip took the focus: " + walk.describe(walk.focused))
        walk.wait_for("the tip to close", lambda: not [
            w for w in walk.windows(app) if w is not None and walk.role(w) == "tool tip"], 5)

        lines = [("12.5", "3", "5"), ("7", "2", "10")]
        chosen = []
        for row, (price, quantity, discount) in enumerate(lines):
            if row:
                walk.key("Down", 0.4)
            walk.move_to_column("Product Name")
            # Any key opens the product list over the cell, named by the cell's heading.
            # A list is read as its label and its choice: the label is the cell's heading.
            walk.key("Down", 0.5)
            walk.expect_focus("combo box")
            check(walk.labels_of(walk.focused) == ["Product Name"],
                  "the product list is labelled %r" % walk.labels_of(walk.focused))
            offered = walk.value(walk.focused)
            for _ in range(row + 1):
                walk.key("Down", 0.3)
            picked = walk.value(walk.focused)
            check(picked != offered, "Down did not choose another product in the list")
            walk.key("Return", 0.5)
            walk.expect_focus("table cell", "Product Name", picked)
            chosen.append(picked)
            for heading, typed, leave in (("Unit Price", price, "Right"),
                                          ("Quantity", quantity, "Right"),
                                          ("Discount", discount, "Return")):
                walk.move_to_column(heading)
                walk.key("Return", 0.4)
                walk.expect_focus("text", heading)
                walk.type(typed)
                walk.expect_focus("text", heading, typed)
                walk.key(leave, 0.5)
                if leave == "Return":
                    walk.expect_focus("table cell", heading, typed)

        # Save, by the keyboard: Tab leaves the grid.
        walk.tab_to("push button", texts["save"])
        walk.key("space", 1.0)
        walk.wait_for("browse mode again", lambda: any(
            walk.role(a) == "push button" and a.name == texts["add"]
            and a.getState().contains(pyatspi.STATE_SHOWING) for a in walk.walk_tree(orders)), 20)

        con = sqlite3.connect(db)
        saved = con.execute("SELECT MAX(OrderID) FROM Orders").fetchone()[0]
        check(saved is not None and saved > before, "no invoice was saved")
        rows = con.execute(
            "SELECT p.ProductName, d.UnitPrice, d.Quantity, ROUND(d.Discount, 2) "
            "FROM [Order Details] d JOIN Products p ON p.ProductID = d.ProductID "
            "WHERE d.OrderID = ? ORDER BY d.rowid", (saved,)).fetchall()
        log("saved lines: %r" % rows)
        check(rows == [(chosen[0], 12.5, 3, 0.05), (chosen[1], 7, 2, 0.1)],
              "the saved lines are %r" % rows)
        walk.key("Escape", 0.5)
        return faults
    finally:
        if args.verbose:
            sys.stderr.write(session.app_log()[-4000:])
        session.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--gendb", required=True)
    parser.add_argument("--edition", choices=("en", "ar"), required=True)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    missing = atspi_session.missing_tools()
    if missing:
        print("SKIP: the accessibility walk needs these packages: " + " ".join(missing))
        return atspi_session.SKIP

    def timeout(*_):
        raise Fault("the walk took longer than 240 seconds")
    signal.signal(signal.SIGALRM, timeout)
    signal.alarm(240)

    def log(text):
        print(text, flush=True)
    try:
        faults = run(args, log)
    except Fault as fault:
        faults = [str(fault)]
        log("FAULT: " + str(fault))
    signal.alarm(0)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
