"""Reads a calendar file with python3-icalendar and python3-vobject and prints, as JSON, the
texts each of them found per UID. Any exception, or a component with parse errors, fails."""
import json
import sys

import icalendar
import vobject

KINDS = ("VEVENT", "VTODO")
TEXTS = ("summary", "description", "location", "categories", "status", "dtstart", "dtend")


def icalendar_texts(data):
    cal = icalendar.Calendar.from_ical(data)
    if getattr(cal, "errors", None):
        raise SystemExit("icalendar errors in VCALENDAR: %r" % (cal.errors,))
    out = {}
    for comp in cal.walk():
        if comp.name not in KINDS:
            continue
        if comp.errors:
            raise SystemExit("icalendar errors in %s: %r" % (comp.name, comp.errors))
        entry = {"kind": comp.name}
        for key in TEXTS:
            if key not in comp:
                continue
            value = comp.get(key)
            if key == "categories":
                cats = value.cats if hasattr(value, "cats") else value
                entry[key] = [str(c) for c in cats]
            elif key in ("dtstart", "dtend"):
                entry[key] = value.to_ical().decode()
            else:
                entry[key] = str(value)
        out[str(comp.get("uid"))] = entry
    return out


def vobject_texts(text):
    cal = vobject.readOne(text, validate=True)
    out = {}
    for comp in cal.getChildren():
        if comp.name not in KINDS:
            continue
        entry = {"kind": comp.name}
        for key in TEXTS:
            if not hasattr(comp, key):
                continue
            value = getattr(comp, key).value
            if key == "categories":
                entry[key] = [str(c) for c in value]
            elif key in ("dtstart", "dtend"):
                entry[key] = value.strftime("%Y%m%dT%H%M%S") if hasattr(value, "hour") \
                    else value.strftime("%Y%m%d")
            else:
                entry[key] = str(value)
        out[str(comp.uid.value)] = entry
    return out


def main():
    data = open(sys.argv[1], "rb").read()
    result = {"icalendar": icalendar_texts(data),
              "vobject": vobject_texts(data.decode("utf-8"))}
    print(json.dumps(result, ensure_ascii=False))


main()
