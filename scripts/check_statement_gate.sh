#!/usr/bin/env bash
# Every statement the program sends goes through the statement gate (src/platform/
# StatementGate.h), which checks the rights of the user logged on before anything is sent:
# SQL goes out through SqlQuery or a dataset, never through QSqlQuery, QSqlDatabase::exec, a
# Qt SQL model or the client library's own calls, which only the platform's gated senders
# use. Fails listing every place that sends around it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$root/src" <<'PY'
import os, re, sys

src = sys.argv[1]
# The gate's own query type, and the senders under the gate that speak to the client library
# (each asks the gate before it sends: the streamed reads through their dataset, the rest
# themselves).
query_files = {"platform/SqlQuery.h", "platform/SqlQuery.cpp"}
native_files = {"platform/DatasetCursor.cpp", "platform/BlobStream.cpp", "core/SqlDump.cpp",
                "core/SqlRestore.cpp"}
gated_native = {"platform/BlobStream.cpp", "core/SqlDump.cpp", "core/SqlRestore.cpp"}

qt_senders = re.compile(r"\b(QSqlQuery|QSqlQueryModel|QSqlTableModel|QSqlRelationalTableModel|"
                        r"QSqlResult)\b")
native = re.compile(r"\bmysql_(real_query|query|send_query|stmt_prepare|stmt_execute)\s*\(")
declared_db = re.compile(r"\bQSqlDatabase\s*&?\s*(\w+)\s*[;=(,)]")
comment = re.compile(r"//.*$")

found = []
for folder, _, files in os.walk(src):
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, src)
        text = open(path, encoding="utf-8", errors="replace").read()
        lines = text.split("\n")
        dbs = set(declared_db.findall(text)) | {"MyConnection"}
        db_exec = re.compile(r"(\b(" + "|".join(sorted(map(re.escape, dbs))) +
                             r")|\bdb\(\)|\bdatabase\(\)|QSqlDatabase::database\([^)]*\))"
                             r"\s*\.\s*exec\s*\(")
        for number, line in enumerate(lines, 1):
            code = comment.sub("", line)
            if rel not in query_files and qt_senders.search(code):
                found.append(f"{rel}:{number}: {line.strip()}")
            elif rel not in native_files and native.search(code):
                found.append(f"{rel}:{number}: {line.strip()}")
            elif db_exec.search(code):
                found.append(f"{rel}:{number}: {line.strip()}")
        if rel in gated_native and native.search(text) and "StatementGate::allow" not in text:
            found.append(f"{rel}: sender to the client library that never asks the gate")

if found:
    print("Setninger sendt utenom porten som sjekker brukerens rettigheter:")
    print("\n".join(found))
    sys.exit(1)
print("Alle setninger går gjennom porten.")
PY
