"""Reads the sources as the compiler and the server do, for the guards (check-journal,
check-live-rows): the SQL text a C++ file builds, with its string literals joined, the constants
and .arg() values it names put in place, and the statements of the .sql files; both as SQL
tokens whose identifiers are compared as the server compares them.
"""
import os
import re

UNKNOWN = "\x01"  # a part of a statement the code computes (a parameter, a call)

# ---------------------------------------------------------------------------------------------
# C++

_CPP_TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<pre>^[ \t]*\#[ \t]*include[^\n]*)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^ ()\\\t\n]{0,16})\((?P<rawbody>.*?)\)(?P=delim)"(?:_\w+)?)
  | (?P<str>(?:u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)"(?:_\w+)?)
  | (?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)+')
  | (?P<ident>[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)
  | (?P<num>\d[\w.']*)
  | (?P<op>::|->|\+\+|--|<<=|>>=|==|!=|<=|>=|&&|\|\||[-+*/%&|^!<>=~?:;,.(){}\[\]])
  | (?P<ws>\s+)
""", re.S | re.M | re.X)

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0", "a": "\a",
            "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def _unescape(body):
    return re.sub(r"\\(.)", lambda m: _ESCAPES.get(m.group(1), m.group(1)), body)


class Tok:
    __slots__ = ("kind", "text", "value", "line")

    def __init__(self, kind, text, value, line):
        self.kind, self.text, self.value, self.line = kind, text, value, line

    def __repr__(self):
        return f"{self.kind}:{self.text!r}@{self.line}"


def cpp_tokens(text):
    out = []
    line = 1
    pos = 0
    for m in _CPP_TOKEN.finditer(text):
        if m.start() != pos:  # a character no rule reads (a stray backslash): skipped
            line += text.count("\n", pos, m.start())
        pos = m.end()
        kind = m.lastgroup
        tok_text = m.group(0)
        if kind == "raw":
            out.append(Tok("str", tok_text, m.group("rawbody"), line))
        elif kind == "str":
            out.append(Tok("str", tok_text, _unescape(m.group("body")), line))
        elif kind == "ident":
            out.append(Tok("ident", re.sub(r"\s+", "", tok_text), None, line))
        elif kind in ("op", "num", "chr"):
            out.append(Tok(kind, tok_text, None, line))
        line += tok_text.count("\n")
    return out


# Calls that only make a string of the literal they are given.
_WRAPPERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QLatin1Literal", "QString", "QStringView",
             "QAnyStringView", "QByteArray", "QByteArrayLiteral", "QLatin1Char", "QChar", "u8", "tr",
             "QString::fromLatin1", "QString::fromUtf8", "QString::fromLocal8Bit", "QString::fromStdString",
             "QStringLiteral", "std::string", "std::string_view", "QT_TRANSLATE_NOOP"}


def _last(name):
    return name.split("::")[-1]


def _matching(tokens, i):
    """Index of the bracket closing tokens[i]."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opening = tokens[i].text
    closing = pairs[opening]
    depth = 0
    for j in range(i, len(tokens)):
        t = tokens[j].text
        if tokens[j].kind != "op":
            continue
        if t == opening:
            depth += 1
        elif t == closing:
            depth -= 1
            if depth == 0:
                return j
    return len(tokens) - 1


def _split_args(tokens, open_i, close_i):
    """(start, end) of each top-level argument between the brackets."""
    args = []
    start = open_i + 1
    depth = 0
    for j in range(open_i + 1, close_i):
        t = tokens[j]
        if t.kind == "op" and t.text in "([{":
            depth += 1
        elif t.kind == "op" and t.text in ")]}":
            depth -= 1
        elif t.kind == "op" and t.text == "," and depth == 0:
            args.append((start, j))
            start = j + 1
    if start < close_i:
        args.append((start, close_i))
    return args


def _arg_substitute(value, args):
    """QString::arg: the lowest-numbered markers take the arguments in order."""
    numbers = sorted({int(n) for n in re.findall(r"%L?(\d{1,2})", value)})
    for n, arg in zip(numbers, args):
        value = re.sub(r"%L?" + str(n) + r"(?!\d)", lambda _m, a=arg: a, value)
    return value


class CppStrings:
    """The string expressions of a set of C++ files, with the constants they name resolved."""

    def __init__(self, files):
        self.tokens = {}
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                self.tokens[path] = cpp_tokens(f.read())
        self.constants = {}
        self.local = {}
        for path, toks in self.tokens.items():
            self.local[path] = {}
            self._collect_constants(toks, self.local[path])
            for name, values in self.local[path].items():
                self.constants.setdefault(name, set()).update(values)
        self._path = None

    # constants: name -> the texts a const declaration or an accessor gives it (a literal
    # expression); a name given different texts is not resolved
    def _collect_constants(self, toks, into):
        types = {"QString", "QLatin1String", "QLatin1StringView", "QStringView", "QAnyStringView", "char", "auto",
                 "QByteArray", "std::string", "std::string_view", "const", "constexpr", "static", "inline"}
        n = len(toks)
        for i, t in enumerate(toks):
            if t.kind != "ident" or i + 1 >= n:
                continue
            nxt = toks[i + 1]
            j = i + 1
            if nxt.text == "[" and j + 1 < n and toks[j + 1].text == "]":
                j += 2
            if j >= n:
                continue
            prev = toks[i - 1] if i > 0 else None
            declared = prev is not None and (prev.text in ("*", "&", "]") or (prev.kind == "ident" and prev.text in types))
            constant = any(toks[m].text in ("const", "constexpr") for m in range(max(0, i - 4), i))
            op = toks[j].text
            if op == "=" and (j + 1 < n) and toks[j + 1].text != "=":
                if not (declared and constant):
                    continue
                start = j + 1
            elif op in ("(", "{") and declared and not (j + 1 < n and toks[j + 1].text == ")"):
                start = j + 1
            elif op == "(" and j + 2 < n and toks[j + 1].text == ")":
                # a function without arguments returning one expression: name() ... { return X; }
                k = j + 2
                while k < n and toks[k].kind == "ident" and toks[k].text in ("const", "noexcept", "override"):
                    k += 1
                if k + 1 < n and toks[k].text == "{" and toks[k + 1].text == "return":
                    start = k + 2
                else:
                    continue
            else:
                continue
            value, end, literal = self._expr(toks, start, resolve=False)
            if literal and value is not None:
                into.setdefault(_last(t.text), set()).add(value)

    def _resolve(self, name):
        name = _last(name)
        for table in (self.local.get(self._path, {}), self.constants):
            values = table.get(name)
            if values:
                return next(iter(values)) if len(values) == 1 else None
        return None

    # An expression of strings from toks[i]: (value, index after it, holds a literal).
    # A part that is not a string the code spells reads as UNKNOWN.
    def _expr(self, toks, i, resolve=True):
        value, i, literal = self._term(toks, i, resolve)
        if value is None:
            return None, i, False
        n = len(toks)
        while i < n and toks[i].kind == "op" and toks[i].text in ("+", "%"):
            v2, j, lit2 = self._term(toks, i + 1, resolve)
            if v2 is None:
                break
            value += v2
            literal = literal or lit2
            i = j
        return value, i, literal

    def _term(self, toks, i, resolve):
        value, i, literal = self._primary(toks, i, resolve)
        if value is None:
            return None, i, False
        n = len(toks)
        # .arg(...) calls, and other member calls that keep the text (.trimmed(), .toLower() ...)
        while i + 2 < n and toks[i].text == "." and toks[i + 1].kind == "ident" and toks[i + 2].text == "(":
            close = _matching(toks, i + 2)
            if toks[i + 1].text == "arg":
                args = []
                for a, b in _split_args(toks, i + 2, close):
                    v, end, _lit = self._expr(toks, a, resolve)
                    args.append(v if v is not None and end == b else UNKNOWN)
                value = _arg_substitute(value, args)
            elif toks[i + 1].text not in ("trimmed", "simplified", "toLower", "toUpper", "toLatin1", "toUtf8",
                                          "toString", "constData", "data"):
                value = UNKNOWN
            i = close + 1
        return value, i, literal

    def _primary(self, toks, i, resolve):
        n = len(toks)
        if i >= n:
            return None, i, False
        t = toks[i]
        if t.kind == "str":
            value = ""
            while i < n and toks[i].kind == "str":  # adjacent literals are one
                value += toks[i].value
                i += 1
            return value, i, True
        if t.kind == "op" and t.text == "(":
            close = _matching(toks, i)
            value, end, literal = self._expr(toks, i + 1, resolve)
            if value is not None and end == close:
                return value, close + 1, literal
            return None, i, False
        if t.kind == "ident":
            if i + 1 < n and toks[i + 1].text == "(":
                close = _matching(toks, i + 1)
                if t.text in _WRAPPERS or _last(t.text) in ("QStringLiteral", "QLatin1String", "fromLatin1", "fromUtf8"):
                    args = _split_args(toks, i + 1, close)
                    if args:
                        value, end, literal = self._expr(toks, args[0][0], resolve)
                        if value is not None and end == args[0][1]:
                            return value, close + 1, literal
                    return UNKNOWN, close + 1, False
                if resolve and close == i + 2:
                    found = self._resolve(t.text)
                    if found is not None:
                        return found, close + 1, True
                return UNKNOWN, close + 1, False
            if i + 1 < n and toks[i + 1].text in ("{",):
                return None, i, False
            if resolve:
                found = self._resolve(t.text)
                if found is not None:
                    return found, i + 1, True
            return UNKNOWN, i + 1, False
        return None, i, False

    def strings(self, path):
        """(line, text) of every string expression of the file that holds a literal or names one."""
        toks = self.tokens[path]
        self._path = path
        n = len(toks)
        out = []
        covered = -1
        for i, t in enumerate(toks):
            if i < covered:
                continue
            starts = t.kind == "str" or (
                t.kind == "ident" and i + 1 < n and toks[i + 1].text == "(" and t.text in _WRAPPERS)
            if not starts:
                continue
            # operands to the left joined by + (a constant, a call)
            start = i
            while start >= 2 and toks[start - 1].text in ("+", "%") and toks[start - 2].kind == "ident":
                start -= 2
            value, end, literal = self._expr(toks, start)
            if value is None or end <= i:
                value, end, literal = self._expr(toks, i)
            if value is None:
                continue
            out.append((toks[start].line, value))
            covered = end
        # constants of other files named alone as an argument (callProcedure(kName, ...)); the
        # file's own are read where they are given
        for i, t in enumerate(toks):
            if t.kind == "ident" and i > 0 and toks[i - 1].text in ("(", ",") and i + 1 < n \
                    and toks[i + 1].text in (")", ",") and t.text not in _WRAPPERS \
                    and re.match(r"(k[A-Z]|[A-Z][A-Z0-9_]+$)", _last(t.text)) and _last(t.text) not in self.local[path]:
                found = self._resolve(t.text)
                if found is not None:
                    out.append((t.line, found))
        return out

    def member_reads(self, path, member):
        """Lines where the file reads .member or ->member (not a call)."""
        toks = self.tokens[path]
        return [toks[i + 1].line for i in range(len(toks) - 1)
                if toks[i].text in (".", "->") and toks[i + 1].kind == "ident" and toks[i + 1].text == member
                and not (i + 2 < len(toks) and toks[i + 2].text == "(")]


# ---------------------------------------------------------------------------------------------
# SQL

_SQL_TOKEN = re.compile(r"""
    (?P<comment>--[^\n]*|/\*.*?\*/)
  | (?P<dollar>\$(?P<tag>[A-Za-z_]*)\$(?P<dbody>.*?)\$(?P=tag)\$)
  | (?P<str>[EeNn]?'(?P<body>(?:[^']|'')*)')
  | (?P<name>(?:"(?:[^"]|"")+"|[A-Za-z_\x80-\uffff][\w$\x80-\uffff]*)(?:\s*\.\s*(?:"(?:[^"]|"")+"|[A-Za-z_][\w$]*))*)
  | (?P<mark>%L?\d{1,2}|\x01|\?|\$\d+|:\w+)
  | (?P<num>\d+(?:\.\d*)?)
  | (?P<op><>|!=|<=|>=|::|\|\||=>|[-+*/%<>=~!(),;.\[\]^&|#@])
  | (?P<ws>\s+)
""", re.S | re.X)


class SqlTok:
    __slots__ = ("kind", "text", "value", "parts", "offset")

    def __init__(self, kind, text, value, parts, offset):
        self.kind, self.text, self.value, self.parts, self.offset = kind, text, value, parts, offset

    @property
    def last(self):
        return self.parts[-1] if self.parts else ""

    def keyword(self, *words):
        return self.kind == "name" and len(self.parts) == 1 and self.parts[0] in words and not self.text.startswith('"')

    def __repr__(self):
        return f"{self.kind}:{self.text!r}"


def _name_parts(text):
    parts = []
    for p in re.findall(r'"(?:[^"]|"")+"|[^\s.]+', text):
        parts.append(p[1:-1].replace('""', '"').lower() if p.startswith('"') else p.lower())
    return parts


def sql_tokens(text):
    out = []
    for m in _SQL_TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("ws", "comment") or kind is None:
            continue
        if kind == "dollar":
            out.append(SqlTok("body", m.group(0), m.group("dbody"), [], m.start()))
        elif kind == "str":
            out.append(SqlTok("str", m.group(0), m.group("body").replace("''", "'"), [], m.start()))
        elif kind == "name":
            out.append(SqlTok("name", m.group(0), None, _name_parts(m.group(0)), m.start()))
        else:
            out.append(SqlTok(kind, m.group(0), None, [], m.start()))
    return out


def sql_texts(text):
    """The SQL a text holds: itself, and the statements built in it from literals joined with ||
    (dynamic SQL), and the bodies of dollar-quoted functions, each read again."""
    found = [text]
    toks = sql_tokens(text)
    for t in toks:
        if t.kind == "body":
            found.extend(sql_texts(t.value))
    i = 0
    while i < len(toks):
        if toks[i].kind == "str":
            value = toks[i].value
            j = i + 1
            while j + 1 < len(toks) and toks[j].text == "||" and toks[j + 1].kind == "str":
                value += toks[j + 1].value
                j += 2
            if j > i + 1 or re.search(r"\b(insert|update|delete|select)\b", value, re.I):
                found.append(value)
            i = j
        else:
            i += 1
    return found


def sql_files(root, folders):
    for folder in folders:
        for base, _dirs, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(".sql"):
                    yield os.path.join(base, name)


def cpp_files(root, folders):
    for folder in folders:
        for base, _dirs, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h", ".hpp", ".cc", ".cxx", ".inc")):
                    yield os.path.join(base, name)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1
