#!/usr/bin/env python3
"""Every statement the program sends goes through the statement gate (src/platform/
StatementGate.h), which checks the rights of the user logged on before anything is sent.

Read from what is compiled, not from the source text: however a send is spelled (a variable,
a pointer, a macro, a header, an alias, a pointer to the client library's function), the
object that holds it references the sender's symbol. The check reads the undefined symbols of
every object the build compiles for the program (its libraries and programs) and fails on a
sender referenced anywhere but in the functions src/STATEMENT_SENDERS names. A listed file
compiles alone, each function in a section of its own, so the relocations of its object tell
which function references a sender; an object compiled from several sources (a unity batch)
names no function a listed file may own, and every sender in it fails.

  check_statement_gate.py BUILD_DIR          the whole program of a build
  check_statement_gate.py --object OBJ --source FILE [--source FILE ...]
                                             one object, as compiled from FILE(s) (relative
                                             to src), judged by the same rules
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

# Qt's senders: what runs or prepares a statement's text, the Qt SQL models (which send
# their own), a result object (whose sends are virtual calls no symbol names) and the driver
# that makes one.
QT_SENDERS = re.compile(
    r"^(?:(?:vtable|typeinfo|typeinfo name|VTT|construction vtable) for |"
    r"non-virtual thunk to )?(?:"
    r"QSqlQuery::(?:exec|execBatch|prepare|result|driver)\(|"
    r"QSqlQuery::QSqlQuery\((?!QSqlQuery(?: const)?&)|"
    r"QSqlDatabase::(?:exec|driver)\(|"
    r"(?:QSqlQueryModel|QSqlTableModel|QSqlRelationalTableModel|QSqlResult|QSqlDriver)\b)")
# The client library's: every call that sends a statement or changes the session's database
# or options, blocking or not (the mysql_*_start and *_cont calls), and the look-ups that
# would find any of them by name at run time.
NATIVE_SENDERS = re.compile(
    r"^(?:mysql_(?:query|real_query|send_query|select_db|list_\w+|set_server_option|"
    r"change_user|reset_connection|kill|refresh|shutdown|dump_debug_info|options\d*|"
    r"stmt_(?:prepare|execute|send_long_data))|mysql_\w+_(?:start|cont)|"
    r"mariadb_stmt_execute_direct|mariadb_\w+_(?:start|cont)|"
    r"dlsym|dlvsym|dlopen|dlmopen|QLibrary::\w+|QPluginLoader::\w+)(?:\(.*)?$")


def is_sender(name):
    return bool(QT_SENDERS.match(name) or NATIVE_SENDERS.match(name))


def run(command, stdin=None):
    done = subprocess.run(command, input=stdin, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)}: {done.stderr.strip()}")
    return done.stdout


def demangled(names):
    names = sorted(set(names))
    if not names:
        return {}
    out = run(["c++filt"], stdin="\n".join(names) + "\n").split("\n")
    return dict(zip(names, out))


def read_rules(path):
    rules = {}
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        file, function = line.split(None, 1)
        rules.setdefault(file, set()).add(function.strip())
    return rules


def function_of(name):
    """The qualified name of a demangled function, without its parameters and return type; a
    lambda or local class inside it gives the function's own name."""
    for thunk in ("non-virtual thunk to ", "virtual thunk to "):
        if name.startswith(thunk):
            name = name[len(thunk):]
    hidden = name.replace("(anonymous namespace)", "\0")
    depth = 0
    for i, c in enumerate(hidden):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            hidden = hidden[:i]
            break
    # A template's return type stands before its name.
    depth = 0
    for i in range(len(hidden) - 1, -1, -1):
        c = hidden[i]
        if c == ">":
            depth += 1
        elif c == "<":
            depth -= 1
        elif c == " " and depth == 0:
            hidden = hidden[i + 1:]
            break
    return hidden.replace("\0", "(anonymous namespace)")


SECTION_PREFIXES = (".text.unlikely.", ".text.hot.", ".text.startup.", ".text.exit.", ".text.")


def sends_by_function(obj):
    """(section's function or None, symbol) of every relocation in the object."""
    pairs = []
    section = None
    for line in run(["objdump", "-r", obj]).split("\n"):
        m = re.match(r"RELOCATION RECORDS FOR \[(.*)\]:", line)
        if m:
            section = m.group(1)
            continue
        parts = line.split()
        if section and len(parts) == 3 and re.match(r"^[0-9a-f]+$", parts[0]):
            symbol = re.sub(r"[-+]0x[0-9a-f]+$", "", parts[2])
            pairs.append((section, symbol))
    symbols = demangled([s for _, s in pairs])
    found = []
    mangled_functions = []
    for section, symbol in pairs:
        if not is_sender(symbols[symbol]):
            continue
        function = None
        for prefix in SECTION_PREFIXES:
            if section.startswith(prefix) and section[len(prefix):].startswith("_Z"):
                function = section[len(prefix):]
                break
        found.append((function, symbols[symbol]))
        if function:
            mangled_functions.append(function)
    functions = demangled(mangled_functions)
    return sorted({(function_of(functions[f]) if f else None, s) for f, s in found},
                  key=lambda p: (p[0] or "", p[1]))


def undefined_symbols(objects):
    """Object -> the demangled names of the symbols it references and does not define."""
    refs = {o: [] for o in objects}
    for start in range(0, len(objects), 200):
        part = objects[start:start + 200]
        for line in run(["nm", "-A", "-u"] + part).split("\n"):
            m = re.match(r"^(.*?):\s+U\s+(\S+)$", line)
            if m:
                refs[m.group(1)].append(m.group(2))
    names = demangled([s for syms in refs.values() for s in syms])
    return {o: [names[s] for s in syms] for o, syms in refs.items()}


def judge(objects, rules, refs):
    """objects: (object path, [sources relative to src]); refs: undefined_symbols of them; the
    complaints, one a line."""
    complaints = []
    for obj, sources in objects:
        senders = sorted({s for s in refs[obj] if is_sender(s)})
        if not senders:
            continue
        where = ", ".join(sources)
        if len(sources) == 1 and sources[0] in rules:
            allowed = rules[sources[0]]
            for function, symbol in sends_by_function(obj):
                if function not in allowed:
                    complaints.append(f"{where}: {function or 'utenfor en funksjon'} "
                                      f"kaller {symbol}")
        else:
            for symbol in senders:
                complaints.append(f"{where}: kaller {symbol}")
    return complaints


def sources_of(file, build):
    """The sources (relative to src, or as given) one compile reads."""
    rel = os.path.relpath(file, SRC)
    if re.search(r"/Unity/unity_\w+\.cxx$", file):
        sources = []
        for line in open(file, encoding="utf-8"):
            m = re.match(r'\s*#\s*include\s+"(.*)"', line)
            if m:
                sources.append(os.path.relpath(m.group(1), SRC))
        return sources
    if rel.startswith(".."):
        return [os.path.relpath(file, build)]
    return [rel]


def target_of(obj):
    m = re.search(r"/CMakeFiles/([^/]+)\.dir/", obj)
    return m.group(1) if m else None


def binary_of(build, target):
    """The shared library or program the build links from a target's objects; None when it
    is not built (or the libraries are static: the programs' objects are read all the same)."""
    for candidate in (f"lib{target}.so", target):
        binary = os.path.join(build, "src", candidate)
        if os.path.isfile(binary):
            return binary
    return None


def program_objects(build):
    """Every object the build compiles into the program's libraries and programs (not the
    tests), with its sources, read from the build's own compile commands; the complaints of
    a binary whose objects are not all there. A target not built yet (a partial build) is
    left out."""
    commands = os.path.join(build, "compile_commands.json")
    if not os.path.exists(commands):
        sys.exit(f"Fant ikke {commands}: konfigurer og bygg først.")
    program_dir = os.path.join(build, "src") + os.sep
    objects = []
    complaints = []
    for entry in json.load(open(commands, encoding="utf-8")):
        words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        output = words[words.index("-o") + 1]
        output = os.path.normpath(os.path.join(entry["directory"], output))
        # The precompiled headers' compiles make no object.
        if not output.startswith(program_dir) or not output.endswith(".o"):
            continue
        if not os.path.exists(output):
            binary = binary_of(build, target_of(output))
            if binary:
                complaints.append(f"{os.path.relpath(binary, build)} er bygd, men "
                                  f"{os.path.relpath(output, build)} mangler: bygg på nytt")
            continue
        objects.append((output, sources_of(os.path.normpath(entry["file"]), build)))
    if not objects:
        sys.exit("Fant ingen objektfiler for programmet: bygg først.")
    return objects, complaints


def binaries_cover(build, objects, refs):
    """Each shared library and program of the build references no sender its own objects do
    not: a stale or missing object would otherwise hide one."""
    complaints = []
    by_target = {}
    for obj, _ in objects:
        target = target_of(obj)
        if target:
            by_target.setdefault(target, set()).update(s for s in refs[obj] if is_sender(s))
    for target, seen in sorted(by_target.items()):
        binary = binary_of(build, target)
        if not binary:
            continue
        mangled = re.findall(r"^\s+U (\S+)$", run(["nm", "-D", "-u", binary]), re.M)
        names = demangled([s.split("@")[0] for s in mangled])
        for symbol in sorted({n for n in names.values() if is_sender(n)} - seen):
            complaints.append(f"{os.path.relpath(binary, build)}: kaller {symbol}, "
                              f"men ingen objektfil som ble lest gjør det")
    return complaints


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?")
    parser.add_argument("--object")
    parser.add_argument("--source", action="append", default=[])
    parser.add_argument("--rules", default=os.path.join(SRC, "STATEMENT_SENDERS"))
    args = parser.parse_args()
    rules = read_rules(args.rules)
    if args.object:
        complaints = judge([(args.object, args.source)], rules, undefined_symbols([args.object]))
    else:
        build = os.path.abspath(args.build or os.path.join(ROOT, "build"))
        objects, missing = program_objects(build)
        # nm over every object of the program once, for both checks.
        refs = undefined_symbols([o for o, _ in objects])
        complaints = (missing + judge(objects, rules, refs) +
                      binaries_cover(build, objects, refs))
    if complaints:
        print("Setninger sendt utenom porten som sjekker brukerens rettigheter:")
        print("\n".join(complaints))
        return 1
    print("Alle setninger går gjennom porten.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
