#pragma once

#include <QString>

namespace Brellin {

// Texts that come from outside the component (a database's fields, a host's properties, the
// messages of a library or a child process) made safe to show: they cannot reorder what stands
// beside them, carry no raw control characters into a file and cannot drive a terminal.
namespace DisplayText {

// The text with its directional formatting closed: an embedding or override (LRE, RLE, LRO,
// RLO) or an isolate (LRI, RLI, FSI) left open is closed before each line break and at the
// end, and a PDF or PDI that closes nothing opened in the text is dropped, so the text cannot
// close or reach into what surrounds it.
QString withBidiClosed(const QString &text);

// The text as one isolated run in a plain text: FSI, the text with its directional formatting
// closed, PDI. Next to other texts on one line, neither reorders the other.
QString isolated(const QString &text);

// The text with the C0 control characters and DEL shown as their visible pictures (U+2400 ...
// U+241F, U+2421), NUL as U+2400. Line feeds (CR LF and lone CR as one), and tabs where
// keepTabs says so, stay as they are.
QString withVisibleControls(const QString &text, bool keepTabs = true);

// The text with each directional override (LRO, RLO) made the embedding of the same direction
// (LRE, RLE): its letters and figures keep the order in which they are stored, so a field
// cannot turn "0.001$" into "$100.0".
QString withoutOverrides(const QString &text);

// A field's text as a report, an export or a window shows it: its control characters visible,
// its overrides made embeddings and its directional formatting closed.
QString fieldText(const QString &text);

// The text as a terminal or a log line may print it: C0 and C1 control characters, DEL, line
// breaks and the directional formatting characters written as escapes (\n, \t, \x1b, \u202e),
// so that no escape sequence reaches the terminal and nothing reorders the line. With
// keepLineFeeds, a message's own line feeds stay line feeds.
QString forTerminal(const QString &text, bool keepLineFeeds = false);

// True for the characters of directional formatting: the embeddings, overrides, isolates and
// their closers, and the marks LRM, RLM and ALM.
bool isBidiControl(char32_t c);

} // namespace DisplayText

} // namespace Brellin
