#!/usr/bin/env python3
"""The statement gate's build check (scripts/check_statement_gate.py) fails on a send around
the gate however it is spelled: each case below compiles a small source with one planted send,
as the build compiles the gate's own files, and runs the check on its object as if it were the
named file of src. The clean cases pass, so a check that fails on everything fails here too.

  plant_statement_sends.py BUILD_DIR
"""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check_statement_gate.py")

HEAD = """#include "platform/SqlQuery.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <mysql.h>
#include <dlfcn.h>
"""

# (what is planted, the file of src it stands as, its code, other files beside it, a line
# added to SqlQuery.h, the sender the check must name; None: it passes)
CASES = [
    ("a connection in a variable: auto db = ...; db.exec(...)", ["registers/Planted.cpp"],
     """void planted()
{
    auto db = QSqlDatabase::database();
    db.exec(QStringLiteral("DELETE FROM orders"));
}""", {}, None, "QSqlDatabase::exec"),
    ("through a pointer: p->exec(...)", ["registers/Planted.cpp"],
     """bool planted(QSqlQuery *p)
{
    return p->exec(QStringLiteral("DELETE FROM orders"));
}""", {}, None, "QSqlQuery::exec"),
    (".exec on the next line", ["trade/Planted.cpp"],
     """bool planted(QSqlQuery &q)
{
    return q
            .exec(QStringLiteral("DELETE FROM orders"));
}""", {}, None, "QSqlQuery::exec"),
    ("a .hpp header", ["trade/Planted.cpp"],
     """#include "Planted.hpp"
bool planted(const QSqlDatabase &db)
{
    return sendAround(db);
}""", {"Planted.hpp": """#pragma once
#include <QSqlQuery>
inline bool sendAround(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("DELETE FROM orders"));
}
"""}, None, "QSqlQuery::exec"),
    ("an alias added to SqlQuery.h (using-declaration)", ["core/Planted.cpp"],
     """bool planted(SqlQuery &q)
{
    return q.execBatch();
}""", {}, "    using QSqlQuery::execBatch;", "QSqlQuery::execBatch"),
    ("an alias added to SqlQuery.h (inline member)", ["core/Planted.cpp"],
     """bool planted(SqlQuery &q)
{
    return q.sendNow(QStringLiteral("DELETE FROM orders"));
}""", {}, "    bool sendNow(const QString &t) { return QSqlQuery::exec(t); }",
     "QSqlQuery::exec"),
    ("a macro", ["projects/Planted.cpp"],
     """#define SEND_AROUND(db, text) QSqlQuery(text, db)
void planted(const QSqlDatabase &db)
{
    SEND_AROUND(db, QStringLiteral("DELETE FROM orders"));
}""", {}, None, "QSqlQuery::QSqlQuery(QString const&, QSqlDatabase const&)"),
    ("a function pointer to mysql_query", ["documents/Planted.cpp"],
     """static int (*const sendAround)(MYSQL *, const char *) = &mysql_query;
int planted(MYSQL *h)
{
    return sendAround(h, "DELETE FROM orders");
}""", {}, None, "mysql_query"),
    ("mysql_real_query_start", ["platform/Planted.cpp"],
     """int planted(MYSQL *h)
{
    int err = 0;
    return mysql_real_query_start(&err, h, "DELETE FROM orders", 18) + err;
}""", {}, None, "mysql_real_query_start"),
    ("mysql_stmt_execute_start", ["platform/Planted.cpp"],
     """int planted(MYSQL_STMT *s)
{
    int err = 0;
    return mysql_stmt_execute_start(&err, s) + err;
}""", {}, None, "mysql_stmt_execute_start"),
    ("a look-up of the client library by name", ["admin/Planted.cpp"],
     """int planted(MYSQL *h)
{
    auto send = reinterpret_cast<int (*)(MYSQL *, const char *)>(
            dlsym(RTLD_DEFAULT, "mysql_query"));
    return send(h, "DELETE FROM orders");
}""", {}, None, "dlsym"),
    ("a Qt SQL model", ["registers/Planted.cpp"],
     """int planted(const QSqlDatabase &db)
{
    QSqlQueryModel m;
    m.setQuery(QStringLiteral("SELECT * FROM orders"), db);
    return m.rowCount();
}""", {}, None, "QSqlQueryModel"),
    ("a new native send in a file that asks the gate elsewhere", ["core/SqlDump.cpp"],
     """namespace SqlDump {
namespace {
int writeRows(MYSQL *h)
{
    return mysql_real_query(h, "SELECT 1", 8);
}
} // namespace
int planted(MYSQL *h)
{
    return writeRows(h) + mysql_real_query(h, "DELETE FROM orders", 18);
}
} // namespace SqlDump""", {}, None, "SqlDump::planted kaller mysql_real_query"),
    ("a new Qt send in the gate's query file", ["platform/SqlQuery.cpp"],
     """bool planted(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("DELETE FROM orders"));
}""", {}, None, "planted kaller QSqlQuery::exec"),
    ("a listed function in an object compiled with another file", ["core/SqlDump.cpp",
                                                                   "core/Planted.cpp"],
     """namespace SqlDump {
namespace {
int writeRows(MYSQL *h)
{
    return mysql_real_query(h, "SELECT 1", 8);
}
} // namespace
int planted(MYSQL *h)
{
    return writeRows(h);
}
} // namespace SqlDump""", {}, None, "mysql_real_query"),
    ("clean: the gate's query type", ["trade/Planted.cpp"],
     """bool planted(const QSqlDatabase &db)
{
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id FROM orders WHERE id=?"));
    q.addBindValue(1);
    SqlQuery copy = q;
    return copy.exec() && copy.next() && copy.value(0).toInt() == 1;
}""", {}, None, None),
    ("clean: a listed function of a listed file, its lambda too", ["core/SqlDump.cpp"],
     """namespace SqlDump {
namespace {
int writeRows(MYSQL *h)
{
    auto again = [h] { return mysql_real_query(h, "SELECT 1", 8); };
    return mysql_real_query(h, "SELECT 1", 8) + again();
}
} // namespace
int planted(MYSQL *h)
{
    return writeRows(h);
}
} // namespace SqlDump""", {}, None, None),
]


def compile_command(build):
    """The compiler and flags the build gives the gate's own query file."""
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        if entry["file"].endswith("/src/platform/SqlQuery.cpp"):
            words = shlex.split(entry["command"])
            out = []
            skip = False
            for w in words:
                if skip:
                    skip = False
                elif w in ("-o", "-c"):
                    skip = True
                else:
                    out.append(w)
            return out, entry["directory"]
    sys.exit("Fant ikke kompileringen av src/platform/SqlQuery.cpp: konfigurer først.")


def run_case(case, command, directory):
    what, sources, code, beside, alias, expected = case
    with tempfile.TemporaryDirectory(prefix="bv-planted-") as scratch:
        words = list(command)
        if alias:
            os.makedirs(os.path.join(scratch, "include", "platform"))
            header = open(os.path.join(ROOT, "src", "platform", "SqlQuery.h")).read()
            header = header.replace("\nprivate:", "\n" + alias + "\n\nprivate:", 1)
            with open(os.path.join(scratch, "include", "platform", "SqlQuery.h"), "w") as f:
                f.write(header)
            words[1:1] = ["-I", os.path.join(scratch, "include")]
        for name, text in beside.items():
            with open(os.path.join(scratch, name), "w") as f:
                f.write(text)
        source = os.path.join(scratch, "planted.cpp")
        with open(source, "w") as f:
            f.write(HEAD + code + "\n")
        obj = os.path.join(scratch, "planted.o")
        built = subprocess.run(words + ["-w", "-o", obj, "-c", source], cwd=directory,
                               capture_output=True, text=True)
        if built.returncode != 0:
            return f"{what}: kompilerer ikke\n{built.stderr}"
        args = [sys.executable, CHECK, "--object", obj]
        for s in sources:
            args += ["--source", s]
        checked = subprocess.run(args, capture_output=True, text=True)
        said = checked.stdout + checked.stderr
        if expected is None:
            if checked.returncode != 0:
                return f"{what}: skulle passere, men sjekken feilet:\n{said}"
        elif checked.returncode != 1 or expected not in said:
            return f"{what}: sjekken fant ikke {expected} (kode {checked.returncode}):\n{said}"
    return None


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    command, directory = compile_command(build)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda c: run_case(c, command, directory), CASES))
    failures = [r for r in results if r]
    for case, result in zip(CASES, results):
        print(("FEIL  " if result else "ok    ") + case[0])
    if failures:
        print("\n\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
