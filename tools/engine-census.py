#!/usr/bin/env python3
"""A census of the engine: its size, its functions and its mutable static state.

  tools/engine-census.py                    engine/: lines, functions, mutable statics
  tools/engine-census.py --game             the same for game/ too
  tools/engine-census.py --list             also every piece of mutable static state, file:line
  tools/engine-census.py --functions        also every function, file:line and qualified name

Python's standard library only: no compiler, no ctags. The files are read by a small C++ lexer
(comments, string and raw-string literals, preprocessor lines and macro definitions dropped) and
a scanner that follows namespace, class and function-body braces. The method, so that two runs
can be compared:

Lines: every line of every *.h and *.cpp under the folder, as `wc -l` counts them.

Functions: each function or method declared or defined at namespace or class scope, counted
once. A header declaration and its out-of-line definition are one function: both are keyed by
the qualified name (namespaces, classes), the parameter types (names and default values dropped)
and a trailing `const`, `&` or `&&`. Overloads, constructors, destructors, operators, conversion
operators, pure virtuals, `= default`ed members and function templates each count; `= delete`d
functions, friend declarations, lambdas, functions inside function bodies (a local class's
members) and functions that a macro declares (PF_COMPONENT's TypeName) do not. Functions in an anonymous namespace or declared
`static` at namespace scope are keyed with their file (each file has its own).

Mutable static state: a variable with static or thread storage whose value can change:
  namespace   a variable at namespace scope (anonymous namespaces included) that is not const
  member      a `static` data member that is not const
  local       a function-local `static` variable (lambdas included) that is not const
  thread      any `thread_local` variable (it is also one of the above, counted once)
A variable is const when it is `constexpr`, or `const T x` / `T const x`; a pointer only when
both it and what it points to are const (`const char* const x`): `const char* x` can be pointed
elsewhere and `T* const p = new T` owns a T that can change, so both count. A reference counts
unless it refers to const. An `extern` declaration and its definition count once (the
definition's place is listed). Several variables in one declaration count one each.
"""
import argparse
import os
import re
import sys

PUNCT = sorted(
    "<=> <<= >>= ->* ... :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= .* "
    "{ } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #".split(),
    key=len, reverse=True)
BUILTIN = {"void", "bool", "char", "char8_t", "char16_t", "char32_t", "wchar_t", "short", "int",
           "long", "float", "double", "signed", "unsigned", "auto"}
NOT_A_NAME = {"decltype", "alignas", "sizeof", "alignof", "noexcept", "__attribute__",
              "__declspec", "static_assert", "requires", "if", "while", "for", "switch", "return"}
AFTER_PARAMS = {"const", "volatile", "noexcept", "override", "final", "&", "&&", "throw",
                "requires", "->", "=", "try", ":"}
MACRO = re.compile(r"^[A-Z][A-Z0-9_]+$")
RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\(')
QUOTE = re.compile(r'(?:u8|u|U|L)?(["\'])')
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
NUMBER = re.compile(r"(?:0[xX][0-9a-fA-F']+|[0-9.][0-9a-zA-Z_.']*(?:[eEpP][+-][0-9]+[a-zA-Z]*)?)")
SPECIFIERS = ("static", "thread_local", "inline", "extern", "const", "mutable", "constinit", "volatile")


class Tok:
    __slots__ = ("text", "line", "kind")

    def __init__(self, text, line, kind):
        self.text, self.line, self.kind = text, line, kind  # kind: id, num, str, p

    def __repr__(self):
        return self.text


def lex(src):
    """Tokens of a C++ file, without comments and preprocessor lines."""
    toks, i, n, line, at_line_start = [], 0, len(src), 1, True
    while i < n:
        c = src[i]
        if c == "\n":
            line, at_line_start, i = line + 1, True, i + 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "#" and at_line_start:  # a directive, with its continuation lines
            while i < n and src[i] != "\n":
                if src[i] == "\\" and i + 1 < n and src[i + 1] == "\n":
                    line, i = line + 1, i + 1
                elif src.startswith("/*", i):
                    end = src.find("*/", i + 2)
                    end = n if end < 0 else end + 2
                    line += src.count("\n", i, end)
                    i = end
                    continue
                elif src.startswith("//", i):
                    while i < n and src[i] != "\n":
                        i += 1
                    break
                i += 1
            continue
        at_line_start = False
        if src.startswith("//", i):
            while i < n and src[i] != "\n":
                i += 1
            continue
        if src.startswith("/*", i):
            end = src.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += src.count("\n", i, end)
            i = end
            continue
        m = RAW_STRING.match(src, i)
        if m:  # raw string
            close = ")" + m.group(1) + '"'
            end = src.find(close, m.end())
            end = n if end < 0 else end + len(close)
            toks.append(Tok("<str>", line, "str"))
            line += src.count("\n", i, end)
            i = end
            continue
        m = QUOTE.match(src, i)  # digit separators (1'000) are inside NUMBER
        if m:
            q, j = m.group(1), m.end()
            while j < n and src[j] != q:
                j += 2 if src[j] == "\\" else 1
            toks.append(Tok("<str>", line, "str"))
            i = j + 1
            continue
        if c.isalpha() or c == "_":
            m = IDENT.match(src, i)
            toks.append(Tok(m.group(0), line, "id"))
            i = m.end()
            continue
        if c.isdigit() or (c == "." and i + 1 < n and src[i + 1].isdigit()):
            m = NUMBER.match(src, i)
            toks.append(Tok(m.group(0), line, "num"))
            i = m.end()
            continue
        for p in PUNCT:
            if src.startswith(p, i):
                toks.append(Tok(p, line, "p"))
                i += len(p)
                break
        else:
            i += 1
    return toks


def split_top_commas(toks):
    """The runs of tokens between the commas that no bracket encloses (the last run may be empty)."""
    pieces, cur, depth = [], [], 0
    for t in toks:
        if t.text in ("(", "[", "{", "<"):
            depth += 1
        elif t.text in (")", "]", "}", ">"):
            depth -= 1
        elif t.text == ">>":
            depth -= 2
        if t.text == "," and depth == 0:
            pieces.append(cur)
            cur = []
        else:
            cur.append(t)
    pieces.append(cur)
    return pieces


def match_close(toks, i, open_, close):
    """Index of the token that closes the bracket at toks[i]."""
    depth = 0
    for j in range(i, len(toks)):
        t = toks[j].text
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def match_angle(toks, i):
    """Index of the `>` that closes the `<` at toks[i] (brackets inside skipped), or -1."""
    depth, j = 0, i
    while j < len(toks):
        t = toks[j].text
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
        elif t == ">>":
            depth -= 2
        elif t in ("(", "["):
            j = match_close(toks, j, t, ")" if t == "(" else "]")
        elif t in (";", "{", "}"):
            return -1
        if depth <= 0:
            return j
        j += 1
    return -1


def strip_noise(stmt):
    """The statement without attributes and template headers."""
    out, i = [], 0
    while i < len(stmt):
        t = stmt[i].text
        if t == "[" and i + 1 < len(stmt) and stmt[i + 1].text == "[":
            i = match_close(stmt, i, "[", "]") + 1
            continue
        if t == "template" and i + 1 < len(stmt) and stmt[i + 1].text == "<":
            j = match_angle(stmt, i + 1)
            i = (j if j >= 0 else i + 1) + 1
            continue
        if t in ("__attribute__", "alignas") and i + 1 < len(stmt) and stmt[i + 1].text == "(":
            i = match_close(stmt, i + 1, "(", ")") + 1
            continue
        out.append(stmt[i])
        i += 1
    return out


def declarator_paren(stmt):
    """(index of the name's first token, index of the parameter list's `(`) of a function
    declaration, or None when the statement declares something else."""
    i, n = 0, len(stmt)
    while i < n:
        t = stmt[i].text
        if t == "=":
            return None
        if t == "operator":
            j = i + 1
            if j < n and stmt[j].text == "(":
                j += 2  # operator()
            elif j < n and stmt[j].text == "[":
                j += 2
            else:
                while j < n and stmt[j].text != "(":
                    j += 1
            return (qualified_start(stmt, i), j) if j < n and stmt[j].text == "(" else None
        if t == "<" and i > 0 and stmt[i - 1].kind == "id":
            j = match_angle(stmt, i)
            if j < 0:
                return None
            i = j + 1
            continue
        if t == "[":
            i = match_close(stmt, i, "[", "]") + 1
            continue
        if t == "{":
            return None
        if t == "(":
            prev = stmt[i - 1] if i > 0 else None
            if prev is not None and prev.text in NOT_A_NAME:
                i = match_close(stmt, i, "(", ")") + 1
                continue
            if prev is None or prev.kind != "id" and prev.text != ">":
                return None  # `void (*fp)(int)`, a cast, an expression
            if prev.text in BUILTIN or prev.text in ("const", "struct", "class"):
                return None
            close = match_close(stmt, i, "(", ")")
            inner = stmt[i + 1:close]
            if inner and inner[0].text in ("*", "&", "^") and close + 1 < n and stmt[close + 1].text == "(":
                return None  # a pointer to function
            if inner and (inner[0].kind in ("num", "str") or inner[0].text in ("-", "&", "!", "{")):
                return None  # `Foo foo(3)`: a variable with an initializer
            after = stmt[close + 1].text if close + 1 < n else ";"
            if after not in AFTER_PARAMS and after not in (";", "{", "<body>"):
                return None
            # the name: back over a template argument list and `~`, and the qualifiers
            k = i - 1
            if stmt[k].text == ">":
                depth = 0
                while k >= 0:
                    if stmt[k].text == ">":
                        depth += 1
                    elif stmt[k].text == ">>":
                        depth += 2
                    elif stmt[k].text == "<":
                        depth -= 1
                        if depth == 0:
                            break
                    k -= 1
                k -= 1
                if k < 0 or stmt[k].kind != "id":
                    return None
            start = k
            if start > 0 and stmt[start - 1].text == "~":
                start -= 1
            return qualified_start(stmt, start), i
        i += 1
    return None


def qualified_start(stmt, start):
    """Index of the first token of the qualified name whose last part starts at stmt[start]."""
    while start >= 2 and stmt[start - 1].text == "::":
        q = start - 2
        if stmt[q].text == ">":  # `RefAdapter<T>::`
            depth = 0
            while q >= 0:
                depth += {">": 1, ">>": 2, "<": -1}.get(stmt[q].text, 0)
                if depth == 0:
                    break
                q -= 1
            q -= 1
        if q < 0 or stmt[q].kind != "id":
            break
        start = q
    if start > 0 and stmt[start - 1].text == "::":
        start -= 1
    return start


def params_key(stmt, open_i):
    close = match_close(stmt, open_i, "(", ")")
    pieces = split_top_commas(stmt[open_i + 1:close])
    if pieces and not pieces[-1]:
        pieces.pop()
    out = []
    for p in pieces:
        d, cut = 0, len(p)
        for j, t in enumerate(p):  # default value
            if t.text in ("(", "[", "{", "<"):
                d += 1
            elif t.text in (")", "]", "}", ">"):
                d -= 1
            elif t.text == "=" and d == 0:
                cut = j
                break
        p = p[:cut]
        while p and p[-1].text == "]":  # array parameter
            p = p[:[t.text for t in p].index("[")]
        if (len(p) > 1 and p[-1].kind == "id" and p[-1].text not in BUILTIN
                and p[-2].text != "::" and p[-1].text not in ("const", "volatile")):
            p = p[:-1]
        out.append(" ".join(t.text for t in p if t.text not in ("class", "struct", "enum")))
    if out == ["void"]:
        out = []
    quals = [t.text for t in stmt[close + 1:] if t.text in ("const", "&", "&&")][:2]
    text = "(" + ", ".join(out) + ")" + (" " + " ".join(quals) if quals else "")
    text = re.sub(r" ?:: ?", "::", text)
    text = re.sub(r" ([*&]+)", r"\1", text)
    return re.sub(r" ?([<>]) ?", r"\1", text).replace(",", ", ").replace(",  ", ", "), close


def is_const_object(stmt):
    """Whether const applies to the variable declared by the statement itself."""
    texts = [t.text for t in stmt]
    if "constexpr" in texts:
        return True
    end = len(texts)
    for j, t in enumerate(texts):  # the declarator ends where its initializer starts
        if t in ("=", "{", "(", "[", ";"):
            end = j
            break
    head, depth, ptrs = texts[:end], 0, []
    for j, t in enumerate(head):  # pointers inside template arguments are not the object's
        if t == "<":
            depth += 1
        elif t in (">", ">>"):
            depth -= 1 if t == ">" else 2
        elif depth <= 0 and t in ("*", "&", "&&"):
            ptrs.append(j)
    last_ptr = max(ptrs, default=-1)
    if last_ptr < 0:
        return "const" in head
    if head[last_ptr] in ("&", "&&"):
        return "const" in head[:last_ptr]
    # a pointer: neither it nor what it points to may change (`T* const p = new T` owns state)
    return "const" in head[last_ptr + 1:] and "const" in head[:ptrs[0]]


class Scanner:
    def __init__(self, path, rel):
        with open(path, encoding="utf-8", errors="replace") as f:
            self.toks = lex(f.read())
        self.rel = rel
        self.functions = []  # (key, rel, line, display name)
        self.statics = []    # (key, rel, line, kind, thread, text, is_definition)

    # scope: list of (kind, name); kind in namespace, anon, class, extern
    def scope_names(self, scope):
        names = []
        for kind, name in scope:
            if kind == "anon":
                names.append("(anonymous:" + self.rel + ")")
            elif kind in ("namespace", "class"):
                names.extend(name.split("::"))
        return names

    def run(self):
        self.scan(0, len(self.toks), [])
        return self

    def scan(self, i, end, scope):
        toks, stmt = self.toks, []
        while i < end:
            t = toks[i]
            x = t.text
            if not stmt and t.kind == "id" and MACRO.match(x) and i + 1 < end and toks[i + 1].text == "(":
                i = match_close(toks, i + 1, "(", ")") + 1  # a macro at statement start
                if i < end and toks[i].text == ";":
                    i += 1
                continue
            access = x in ("public", "private", "protected") and i + 1 < end and toks[i + 1].text == ":"
            if not stmt and access:
                i += 2
                continue
            if x == ";":
                self.statement(stmt, scope)
                stmt = []
                i += 1
                continue
            if x == "}":
                return i + 1
            if x == "{":
                i = self.brace(stmt, scope, i, end)
                if i < 0:  # the statement ended with a body
                    i = -i
                    stmt = []
                continue
            stmt.append(t)
            i += 1
        return i

    def brace(self, stmt, scope, i, end):
        """Handles a `{` inside a statement. Returns the next index, negated when the statement
        is over (a namespace, a function body)."""
        toks = self.toks
        clean = strip_noise(stmt)
        texts = [t.text for t in clean]
        if texts and texts[0] == "inline" and len(texts) > 1 and texts[1] == "namespace":
            texts, clean = texts[1:], clean[1:]
        if texts and texts[0] == "namespace":
            name = "".join(texts[1:])
            kind = "namespace" if name else "anon"
            return -self.scan(i + 1, end, scope + [(kind, name)])
        if len(texts) >= 2 and texts[0] == "extern" and clean[1].kind == "str":
            return -self.scan(i + 1, end, scope + [("extern", "")])
        head = [t for t in texts if t not in ("typedef",)]
        if head and head[0] in ("class", "struct", "union") and "(" not in texts and "=" not in texts:
            name = ""  # `struct Platform::Impl : Base {`
            for t in clean[1:]:
                if t.kind != "id" and t.text != "::" or t.text == "final":
                    break
                name += t.text
            j = self.scan(i + 1, end, scope + [("class", name)])
            stmt.append(Tok("<body>", toks[i].line, "p"))
            return j
        if head and head[0] in ("enum",):
            stmt.append(Tok("<body>", toks[i].line, "p"))
            return match_close(toks, i, "{", "}") + 1
        decl = declarator_paren(clean)
        if decl is not None:
            _, open_i = decl
            close = match_close(clean, open_i, "(", ")")
            tail = [t.text for t in clean[close + 1:]]
            init_list = ":" in tail
            prev = stmt[-1].text if stmt else ""
            if not init_list or prev in (")", "}", "<body>", "const", "noexcept", "override", "final"):
                body_end = match_close(toks, i, "{", "}")
                self.function(clean, scope)
                self.body_statics(i + 1, body_end, scope)
                return -(body_end + 1)
        # an initializer: `= {...}`, `x{...}`, a member initializer
        j = match_close(toks, i, "{", "}")
        self.body_statics(i + 1, j, scope)
        stmt.append(Tok("<body>", toks[i].line, "p"))
        return j + 1

    def statement(self, stmt, scope):
        clean = strip_noise(stmt)
        if not clean:
            return
        texts = [t.text for t in clean]
        if texts[0] in ("using", "typedef", "static_assert", "namespace", "template", "return", "concept"):
            return
        if texts[0] == "friend":
            return  # declared where it is defined
        if texts[0] in ("class", "struct", "union", "enum") and "<body>" not in texts and "(" not in texts:
            return  # a forward declaration
        decl = declarator_paren(clean)
        if decl is not None:
            self.function(clean, scope)
            return
        if "<body>" in texts and texts[0] in ("class", "struct", "union", "enum"):
            after = texts[texts.index("<body>") + 1:]
            if not any(t for t in after if t not in ("*", "&", "const")):
                return  # a type definition with no variable
        self.variable(clean, scope)

    def function(self, clean, scope):
        texts = [t.text for t in clean]
        start, open_i = declarator_paren(clean)
        key, close = params_key(clean, open_i)
        tail = texts[close + 1:]
        if "=" in tail and "delete" in tail[tail.index("=") + 1:]:
            return
        if texts[0] == "friend":
            return
        name_toks, depth = [], 0
        for j in range(start, open_i):  # without template arguments
            t = texts[j]
            if t == "<" and j > start and clean[j - 1].kind == "id" and texts[j - 1] != "operator":
                depth += 1
            elif depth and t in (">", ">>"):
                depth -= 1 if t == ">" else 2
            elif not depth:
                name_toks.append(t)
        qual = self.scope_names(scope)
        name = []
        for part in " ".join(name_toks).replace(" :: ", "::").replace(":: ", "::").split("::"):
            if part:
                name.append(part.replace(" ", ""))
        if name_toks and name_toks[0] == "::":
            qual = []
        in_class = scope and scope[-1][0] == "class"
        if not in_class and start == 0 and len(name) == 1 and not name[0].startswith("operator"):
            return  # no return type outside a class: a macro call, not a declaration
        ctor = name[-1].lstrip("~") == scope[-1][1].split("::")[-1] if in_class else False
        if in_class and start == 0 and not ctor and not name[-1].startswith("operator"):
            return  # a macro inside a class
        local = (not in_class and "static" in texts[:start]) or any(k == "anon" for k, _ in scope)
        full = "::".join(qual + name)
        k = (self.rel if local else "") + "|" + full + key
        arity = 0 if key.startswith("()") else key.count(",") + 1  # near enough to pair overloads
        self.functions.append((k, self.rel, clean[start].line, full + key, None if local else (full, arity)))

    def variable(self, clean, scope, local=False):
        texts = [t.text for t in clean]
        in_class = scope and scope[-1][0] == "class"
        thread = "thread_local" in texts
        if in_class and "static" not in texts and not thread:
            return  # an ordinary data member
        # one statement may declare several variables: `static int a = 0, b = 0;`
        pieces = split_top_commas(clean)
        specifiers = None
        for piece in pieces:
            ptexts = [t.text for t in piece]
            end = len(piece)  # the declared name: the last identifier before the initializer
            for j, t in enumerate(ptexts):
                if t in ("=", "{", "(", "<body>", ";") or (t == "[" and j > 0):
                    end = j
                    break
            ids = [j for j in range(end) if piece[j].kind == "id" and ptexts[j] not in SPECIFIERS]
            if not ids:
                continue
            j = ids[-1]
            name = [ptexts[j]]
            while j >= 2 and ptexts[j - 1] == "::" and piece[j - 2].kind == "id":
                name.insert(0, ptexts[j - 2])
                j -= 2
            if specifiers is None:  # the type, for the declarators after the first
                k = j
                while k > 0 and ptexts[k - 1] in ("*", "&", "&&", "const"):
                    k -= 1
                specifiers = piece[:k]
                whole = piece
            else:
                whole = specifiers + piece
            if is_const_object(whole) and not thread:
                continue
            if local:
                kind = "local"
                key = "%s:%d:%s" % (self.rel, piece[ids[-1]].line, name[-1])
            else:
                kind = "member" if in_class or len(name) > 1 else "namespace"
                key = "::".join(self.scope_names(scope) + name)
                file_local = "static" in texts and not in_class and len(name) == 1
                if file_local or any(kk == "anon" for kk, _ in scope):
                    key = self.rel + "|" + key
            text = " ".join(t.text for t in whole)
            definition = "extern" not in texts and not (
                in_class and "inline" not in texts and not any(t in ("=", "{", "<body>") for t in ptexts))
            self.statics.append((key, self.rel, piece[ids[-1]].line, kind, thread, text, definition))

    def body_statics(self, i, end, scope):
        """Function-local statics (and thread_locals) between toks[i] and toks[end]."""
        toks = self.toks
        while i < end:
            x = toks[i].text
            starts = i == 0 or toks[i - 1].text in (";", "{", "}", ")", ":", "static", "thread_local")
            if x in ("static", "thread_local") and starts:
                j = i
                while j < end and toks[j].text != ";":
                    if toks[j].text in ("{", "(", "["):
                        j = match_close(toks, j, toks[j].text, {"{": "}", "(": ")", "[": "]"}[toks[j].text])
                    j += 1
                stmt = strip_noise(toks[i:j])
                if declarator_paren(stmt) is None:
                    self.variable(stmt, scope, local=True)
                i = j
                continue
            i += 1


def census(root, folder):
    lines, files, functions, statics = 0, 0, {}, {}
    for dirpath, dirs, names in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, "rb") as f:
                lines += f.read().count(b"\n")
            files += 1
            s = Scanner(path, rel).run()
            for k, rel_, line, display, overload in s.functions:
                prev = functions.get(k)
                # list a function where it is declared in a header, else where it is defined
                if prev is None or (rel_.endswith(".h") and not prev[0].endswith(".h")):
                    functions[k] = (rel_, line, display, overload)
            for k, rel_, line, kind, thread, text, definition in s.statics:
                prev = statics.get(k)
                if prev is None or (definition and not prev[5]):
                    statics[k] = (rel_, line, kind, thread, text, definition)
    # A definition whose parameters are spelled through an alias (`Json` for
    # `nlohmann::ordered_json`) is the header's declaration when that is the only one of its name
    # and arity.
    declared = {}
    for k, (rel, line, display, overload) in functions.items():
        if overload and rel.endswith(".h"):
            declared.setdefault(overload, []).append(k)
    for k, (rel, line, display, overload) in list(functions.items()):
        if overload and rel.endswith(".cpp") and len(declared.get(overload, [])) == 1:
            del functions[k]
    return lines, files, {k: v[:3] for k, v in functions.items()}, statics


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", action="store_true", help="also game/")
    ap.add_argument("--list", action="store_true", help="list every piece of mutable static state")
    ap.add_argument("--functions", action="store_true", help="list every function")
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    for folder in ["engine"] + (["game"] if args.game else []):
        lines, files, functions, statics = census(root, folder)
        kinds = {}
        for v in statics.values():
            kinds[v[2]] = kinds.get(v[2], 0) + 1
        threads = sum(1 for v in statics.values() if v[3])
        print("%s/: %d lines in %d files (*.h, *.cpp)" % (folder, lines, files))
        print("%s/: %d functions" % (folder, len(functions)))
        print("%s/: %d pieces of mutable static state (namespace-scope %d, static members %d, "
              "function-local %d; thread_local among them %d)" % (
                  folder, len(statics), kinds.get("namespace", 0), kinds.get("member", 0),
                  kinds.get("local", 0), threads))
        if args.list:
            for rel, line, kind, thread, text, _ in sorted(statics.values()):
                print("  %s:%d  %s%s  %s" % (rel, line, kind, " thread_local" if thread else "",
                                            text if len(text) < 110 else text[:107] + "..."))
        if args.functions:
            for rel, line, display in sorted(functions.values()):
                print("  %s:%d\t%s" % (rel, line, display))
    return 0


if __name__ == "__main__":
    sys.exit(main())
