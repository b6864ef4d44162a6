#!/usr/bin/env python3
"""Fails when one type name is defined in two files that are linked together.

Two definitions of kv::X in different files are two different types under one name: the
linker keeps one of their inline members (a destructor, say) for both, and the program runs
the other type's code on its objects. The compiler sees one file at a time and says nothing.

Reads the C++ sources under ROOT (default: the repository root) and collects every class,
struct, union, enum and type alias (using X = ...; typedef ... X;) defined directly in a
named namespace (kv, kv::test, ...) or at global scope. Names inside an unnamed namespace,
a class or a function body are the file's own and are not collected; nor are forward
declarations, specialisations and out-of-line definitions of nested classes.

The files that are linked together: the libraries (every folder but tests/ and bench/, with
tests/support/), plus one folder of tests/ or bench/ at a time. A name defined twice there is
named with both places, and the exit status is 1; 2 when a file cannot be read through (its
braces do not match once comments, strings and preprocessor lines are left out).

Usage: tools/check-type-names.py [ROOT] [--also DIR]...
  --also DIR   also read the sources under DIR (generated headers of a build), as libraries
"""

import bisect
import os
import re
import sys

SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")
CLASS_KEYS = {"class", "struct", "union", "enum"}
# Words that may stand between a class key and its name.
HEAD_NOISE = {"final", "alignas", "__attribute__", "__declspec"}


# Only these characters start what is blanked, so the scan skips the rest quickly. A prefix
# (L"", u8"") stays behind as a harmless word.
LEXEME = re.compile(r"""(?=[\#/"'0-9])(?:
    (?P<pp>\#(?:[^\n\\]|\\.|\\\n)*)                 # a preprocessor line and its continuations
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?<=R)"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<str>"(?:[^"\\\n]|\\.)*")
  | (?P<num>(?<![\w.])\d[\w.]*(?:'\w[\w.]*)*)           # 1'000 is a number, not a character
  | (?P<chr>'(?:[^'\\\n]|\\.)*'))
""", re.S | re.X)


def strip(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    (newlines kept, so line numbers hold). A string becomes the token "" ."""

    def blank(m):
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if kind == "num":
            return m.group()
        lines = "\n" * m.group().count("\n")
        if kind in ("raw", "str"):
            return ' "" ' + lines
        if kind == "chr":
            return " 0 "
        return " " + lines

    return LEXEME.sub(blank, text)


TOKEN = re.compile(r'[A-Za-z_]\w*|::|""|\d[\w.]*|\S')


def tokens(text):
    """[(token, line)]."""
    ends = [m.start() for m in re.finditer("\n", text)]
    toks = [(m.group(), m.start()) for m in TOKEN.finditer(text)]
    # Lines only for the names found, looked up lazily.
    return toks, lambda pos: bisect.bisect_left(ends, pos) + 1


def skip_balanced(toks, i, open_, close):
    """The index after the group that opens at toks[i]."""
    depth = 0
    while i < len(toks):
        if toks[i] == open_:
            depth += 1
        elif toks[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def class_head(head):
    """For the tokens before a '{': None when they do not open a class, enum or union;
    otherwise the defined name, or "" when it defines no new name at this scope (no name,
    a specialisation, a nested class defined out of line)."""
    toks = [t for t, _ in head]
    i = 0
    if toks[:1] == ["template"] and len(toks) > 1 and toks[1] == "<":
        i = skip_balanced(toks, 1, "<", ">")
    if i < len(toks) and toks[i] == "typedef":
        i += 1
    while i < len(toks) and toks[i] in ("inline", "constexpr", "export"):
        i += 1
    if i >= len(toks) or toks[i] not in CLASS_KEYS:
        return None
    key = toks[i]
    i += 1
    if key == "enum" and i < len(toks) and toks[i] in ("class", "struct"):
        i += 1
    words = []
    while i < len(toks):
        t = toks[i]
        if t == "[" and toks[i + 1:i + 2] == ["["]:
            i = skip_balanced(toks, i, "[", "]")
            continue
        if t in HEAD_NOISE:
            i += 1
            if i < len(toks) and toks[i] == "(":
                i = skip_balanced(toks, i, "(", ")")
            continue
        if re.match(r"[A-Za-z_]", t) or t == "::":
            words.append(t)
            i += 1
            continue
        break
    end = toks[i] if i < len(toks) else "{"
    if end not in ("{", ":", "<"):
        return None  # struct X* f() { ... }, struct X x{...}: no class is defined here
    if not words:
        return ""
    if len(words) > 1 and words[-2] == "::":
        return ""
    if end == "<":
        return ""
    return words[-1]


def alias_name(stmt):
    """(name token, what it names) when a statement at namespace scope defines a type alias;
    None otherwise."""
    toks = [t for t, _ in stmt]
    j = 0
    if toks[:2] == ["template", "<"]:
        j = skip_balanced(toks, 1, "<", ">")
    if toks[j:j + 1] == ["using"] and j + 3 < len(toks) and toks[j + 2] == "=" and toks[j + 1] != "namespace":
        return stmt[j + 1], " ".join(toks[j + 3:])
    if toks[:1] == ["typedef"]:
        # typedef void (*Name)(int); typedef struct {...} Name; typedef int Name[4];
        for k, t in enumerate(toks):
            if t == "(" and toks[k + 1:k + 2] == ["*"] and k + 2 < len(toks):
                return stmt[k + 2], " ".join(toks[1:k + 2] + toks[k + 3:])
        depth = 0
        last = None
        for k, t in enumerate(toks):
            if t in "([":
                depth += 1
            elif t in ")]":
                depth -= 1
            elif depth == 0 and re.match(r"[A-Za-z_]", t):
                last = k
        if last is not None and "{}" not in toks:
            return stmt[last], " ".join(toks[1:last] + toks[last + 1:])
        if last is not None:
            return stmt[last], None
    return None


def without_macros(stmt):
    """The statement without the macros that lead it (Q_DECLARE_METATYPE(X) has no ';')."""
    i = 0
    while i + 1 < len(stmt) and re.fullmatch(r"[A-Z][A-Z0-9_]*", stmt[i][0]):
        j = skip_balanced([t for t, _ in stmt], i + 1, "(", ")") if stmt[i + 1][0] == "(" else i + 1
        if j >= len(stmt):
            break
        i = j
    return stmt[i:]


class Unreadable(Exception):
    pass


def definitions(path):
    """[(qualified name, line, what an alias names or None)] of the types the file defines in
    a named namespace or at global scope."""
    with open(path, encoding="utf-8", errors="replace") as f:
        toks, line_of = tokens(strip(f.read()))
    found = []
    # Each scope: ("ns", [names]) for a named namespace, ("link",) for extern "C" { }, ("anon",)
    # for an unnamed namespace, ("class", head) for a class, ("block",) for the rest. Only the
    # first two keep a name at namespace scope; inside the others only braces are followed.
    stack = []
    hidden = 0  # scopes on the stack that are neither ns nor link
    stmt = []

    def record(name_tok, alias_of=None):
        prefix = "::".join(n for s in stack if s[0] == "ns" for n in s[1])
        name = name_tok[0]
        found.append((prefix + "::" + name if prefix else name, line_of(name_tok[1]), alias_of))

    for tok in toks:
        t = tok[0]
        if t == "{":
            scope = ("block",)
            if not hidden:
                stmt = without_macros(stmt)
                words = [x for x, _ in stmt]
                if words[:1] == ["inline"]:
                    words = words[1:]
                if words[:1] == ["namespace"]:
                    names = [x for x in words[1:] if x != "::"]
                    scope = ("ns", names) if names else ("anon",)
                elif words[:2] == ["extern", '""']:
                    scope = ("link",)
                else:
                    name = class_head(stmt)
                    if name is not None:
                        if name:
                            record([x for x in stmt if x[0] == name][-1])
                        scope = ("class", stmt)
            stack.append(scope)
            hidden += scope[0] not in ("ns", "link")
            stmt = []
        elif t == "}":
            if not stack:
                raise Unreadable(f"{path}:{line_of(tok[1])}: a '}}' closes nothing")
            scope = stack.pop()
            hidden -= scope[0] not in ("ns", "link")
            # A class body ends its head's statement: typedef struct {...} Name;
            stmt = scope[1] + [("{}", tok[1])] if scope[0] == "class" else []
        elif t == ";":
            if not hidden and stmt:
                alias = alias_name(without_macros(stmt))
                if alias is not None:
                    record(*alias)
            stmt = []
        elif not hidden:
            stmt.append(tok)
    if stack:
        raise Unreadable(f"{path}: {len(stack)} '{{' left open at the end")
    return found


def sources(top):
    """The source files under top, relative to it; build folders at the top and hidden ones left out."""
    for folder, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and not (folder == top and d.startswith("build"))
                         and d != "CMakeFiles" and not d.endswith("_autogen"))
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.relpath(os.path.join(folder, f), top)


def link_unit(rel):
    """The folder of tests/ or bench/ that a file is linked in alone; None for the libraries."""
    parts = rel.split(os.sep)
    if parts[0] == "tests" and len(parts) > 2 and parts[1] != "support":
        return "tests/" + parts[1]
    if parts[0] == "tests" and len(parts) == 2:
        return "tests"
    if parts[0] == "bench":
        return "bench"
    return None


def main(argv):
    args = argv[1:]
    also = []
    while "--also" in args:
        k = args.index("--also")
        also.append(args[k + 1])
        del args[k:k + 2]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if not os.path.isdir(root):
        print(f"check-type-names: no folder {root}", file=sys.stderr)
        return 2

    defined = {}  # (unit, name) -> [(file, line, what it is)]
    count = 0
    try:
        for top, label in [(root, None)] + [(os.path.abspath(a), a) for a in also]:
            for rel in sources(top):
                count += 1
                shown = rel if label is None else os.path.join(label, rel)
                unit = link_unit(rel) if label is None else None
                for name, line, alias_of in definitions(os.path.join(top, rel)):
                    places = defined.setdefault((unit, name), [])
                    if not any(f == shown for f, _, _ in places):
                        # A class is itself; an alias may be repeated for the same type.
                        places.append((shown, line, ("alias", alias_of) if alias_of else ("type", shown)))
    except Unreadable as e:
        print(f"check-type-names: cannot follow the braces of {e}", file=sys.stderr)
        return 2

    bad = 0
    for (unit, name), places in sorted(defined.items(), key=lambda d: (d[0][1], d[0][0] or "")):
        if unit is not None:
            places = defined.get((None, name), []) + places
        if len({what for _, _, what in places}) > 1:
            bad += 1
            where = ", ".join(f"{f}:{line}" for f, line, _ in places)
            print(f"{places[-1][0]}:{places[-1][1]}: {name} is defined more than once: {where}")
    if bad:
        print(f"check-type-names: {bad} type name(s) defined more than once; give each its own"
              " name or put it in an unnamed namespace")
        return 1
    print(f"check-type-names: {count} files, no type name defined twice")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
