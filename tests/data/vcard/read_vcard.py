# Reads a vCard file with python3-vobject and prints, one JSON object a line, what each card
# gives the contact register (a second opinion for the import and export tests).
import json
import sys

import vobject


def types(line):
    found = []
    for t in line.params.get('TYPE', []) or []:
        found += [x.strip().upper() for x in t.split(',')]
    found += [x.upper() for x in getattr(line, 'singletonparams', [])]
    return found


def text(value):
    if isinstance(value, list):
        value = ','.join(value)
    return str(value).replace('\r\n', '\n').replace('\n', '\r\n')


with open(sys.argv[1], encoding='utf-8') as f:
    for card in vobject.readComponents(f.read()):
        c = {k: '' for k in ('realname', 'title', 'email', 'home_email', 'internalphone',
                             'homephone', 'mobilephone', 'homepage', 'object_text', 'company',
                             'department')}
        c['realname'] = text(card.fn.value)
        for line in card.contents.get('title', []):
            c['title'] = text(line.value)
        for line in card.contents.get('email', []):
            c['home_email' if 'HOME' in types(line) else 'email'] = text(line.value)
        for line in card.contents.get('tel', []):
            t = types(line)
            number = text(line.value)
            if number.lower().startswith('tel:'):
                number = number[4:]
            if 'FAX' in t:
                continue
            for key, field in (('WORK', 'internalphone'), ('HOME', 'homephone'),
                               ('CELL', 'mobilephone')):
                if key in t:
                    c[field] = number
        urls = card.contents.get('url', [])
        if urls:
            c['homepage'] = text(urls[0].value)
        for line in card.contents.get('note', []):
            c['object_text'] = text(line.value)
        for line in card.contents.get('org', []):
            org = line.value if isinstance(line.value, list) else [line.value]
            c['company'] = org[0]
            if len(org) > 1:
                c['department'] = org[1]
        print(json.dumps(c, ensure_ascii=False))
