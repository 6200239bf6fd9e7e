#!/usr/bin/env python3
"""Lists the longest functions of the C++ sources: lines (from the signature to the closing
brace) and cyclomatic complexity (1 + if, for, while, case, catch, &&, ||, ?).

    scripts/function-size.py [--lines N] [--top N] [FILES...]

Without files it reads every tracked .cpp file. --lines N lists only functions longer than N
lines; --top N the N longest (default 20)."""

import argparse
import re
import signal
import subprocess
import sys

DECISION = re.compile(r"\b(?:if|for|while|case|catch)\b|&&|\|\||\?")
SCOPE = re.compile(r"\b(?:namespace|extern\s+\"C\")\b[^;{}()]*$")
NOT_FUNCTION = re.compile(r"^\s*(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b|=\s*$|=\s*\S.*$")


def blank(text):
    """Comments, strings and characters become spaces; line breaks stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "#" and text[text.rfind("\n", 0, i) + 1:i].strip() == "":
            j = i
            while True:  # a preprocessor line, with its continuations
                j = text.find("\n", j)
                if j < 0 or text[j - 1] != "\\":
                    break
                j += 1
            j = n if j < 0 else j
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            k = text.find("(", i)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    text = blank(open(path, encoding="utf-8", errors="replace").read())
    stack = []  # per open brace: None for a scope, else (name, start offset)
    last = 0  # end of the previous statement, brace or scope opening
    for m in re.finditer(r"[{};]", text):
        ch, pos = m.group(), m.start()
        inside = any(s is not None for s in stack)
        if ch == ";":
            if not inside:
                last = pos + 1
        elif ch == "{":
            if inside:
                stack.append(("", -1))
                continue
            head = text[last:pos]
            head_stripped = head.strip()
            if SCOPE.search(head) or not head_stripped:
                stack.append(None)
            elif "(" in head and not NOT_FUNCTION.search(head_stripped.split("(")[0]):
                name = re.findall(r"[~\w:]+(?:operator\s*\S+)?", head_stripped.split("(")[0])
                start = last + (len(head) - len(head.lstrip()))
                stack.append((name[-1] if name else "?", start))
            else:
                stack.append(("", -1))  # class body, initialiser: not a function
        else:  # }
            if not stack:
                continue
            top = stack.pop()
            if top is not None and top[1] >= 0 and not any(s is not None for s in stack):
                name, start = top
                body = text[start:pos + 1]
                line = text.count("\n", 0, start) + 1
                lines = body.count("\n") + 1
                yield name, line, lines, 1 + len(DECISION.findall(body))
            if not any(s is not None for s in stack):
                last = pos + 1


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=0)
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True,
                                         text=True, check=True).stdout.split()
    rows = [(lines, cc, f"{path}:{line}", name)
            for path in files for name, line, lines, cc in functions(path)]
    rows.sort(reverse=True)
    if args.lines:
        rows = [r for r in rows if r[0] > args.lines]
    else:
        rows = rows[:args.top]
    print(f"{'lines':>5} {'cc':>4}  function")
    for lines, cc, where, name in rows:
        print(f"{lines:5} {cc:4}  {name}  ({where})")


if __name__ == "__main__":
    sys.exit(main())
