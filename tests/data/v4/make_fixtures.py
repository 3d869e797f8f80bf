#!/usr/bin/env python3
# Writes the small version-4 export files the import tests read (Windows-1252, CR LF). Every
# line can be read: a line that cannot refuses its whole file, which the tests make themselves.
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def line(n, fields):
    vals = [''] * n
    for k, v in fields.items():
        vals[k - 1] = v
    return "'" + "','".join(vals) + "'"


def write(name, n, rows, heading=True, encoding='cp1252'):
    text = []
    if heading:
        text.append(line(n, {i: 'F%d' % i for i in range(1, n + 1)}))
    for r in rows:
        text.append(r if isinstance(r, str) else line(n, r))
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(('\r\n'.join(text) + '\r\n').encode(encoding))


write('ansatt_.csv', 31, [
    {1: 'HS', 2: '9', 3: 'Håkon Sæther', 4: 'Nyveien 1', 5: '5222', 6: 'NESTTUN',
     10: 'Eier', 24: 'False', 31: 'hs@fjordlys.no'},
    {1: 'KN', 2: '3', 3: 'Kari Nordmann', 4: 'Storgata 1 ', 5: '0155', 6: 'OSLO',
     7: '22334455', 8: '99887766', 10: 'Selger', 24: 'True', 31: 'kari@example.no'},
    {1: 'PØ', 2: 'x', 3: 'Per Øvrebø', 24: 'False'},
])
write('kontakt_.csv', 10, [
    {1: '5', 2: 'Åse Ås', 3: '101', 4: '900 00 001', 6: 'ase@example.no', 8: 'Innkjøper',
     10: '55 00 00 01'},
    {1: '', 2: 'Uten Firma'},
])
write('lever_.csv', 32, [
    {1: 'Fjordbygg AS', 2: 'Kaien 2', 4: '5003', 5: 'BERGEN', 6: 'Ola Bygg', 7: '55 11 22 33',
     9: '911 11 111', 10: '5', 11: 'K100', 12: 'False', 15: 'True', 18: 'True',
     23: '55 99 99 99', 27: 'post@fjordbygg.no', 32: '1500'},
    {1: 'Rørlegger Ødegård', 10: '6', 13: 'True', 19: 'True', 20: 'True', 32: 'x'},
])
write('kontoer_.csv', 11, [
    {1: '1920', 2: 'Bank', 3: '1 234,50', 4: '100.5', 5: '', 6: '0', 8: '1234.56.78903',
     9: '0', 11: 'True'},
    {1: '3000', 2: 'Salg', 5: '3', 11: 'False'},
])
write('utstyr_.csv', 35, [
    {1: '+A1-100', 4: 'Varmepumpe', 5: 'Kjeller', 7: '5', 9: '01.02.2020', 10: '15.03.2021 12:30',
     11: '1.1.21', 12: '120', 13: '12500,00', 15: '2', 22: 'True', 32: 'VP-9', 33: 'SN1',
     35: '900'},
])
write('prosjekt_.csv', 36, [
    {1: 'P100', 2: 'Nybygg', 3: '5', 5: 'Tekst', 6: 'Kaien 2', 7: '5003', 8: 'BERGEN',
     30: '01.03.2024', 31: '30.09.2024', 32: 'Åse Ås', 33: 'KN', 36: '2'},
    {1: 'P200', 2: 'Service', 33: 'Håkon Sæther', 36: '7'},
    {1: 'P300', 2: 'Tomt', 36: ''},
])
write('systemer_.csv', 22, [
    {1: 'S1', 2: 'Elektro', 3: '01.04.2024', 4: '01.05.2024', 10: 'KN', 15: 'Om', 22: '77'},
])
write('poster_.csv', 15, [
    {1: '1', 2: '02.01.2024', 3: '5', 5: '1000,00', 6: '3000', 7: '1920', 8: 'P100',
     10: '+A1-100', 11: '2', 13: 'F-1', 14: 'Salg', 15: '25%'},
    {1: '3', 2: '03.01.24', 3: '', 5: '50', 15: '0%'},
])
write('timer_.csv', 25, [
    {1: 'x', 2: '01.02.2024', 3: '24:00', 4: '24:00', 5: 'Natt', 6: 'KN', 7: '1,5',
     10: '', 11: '7', 16: '1', 19: '5', 20: 'Ja', 22: 'Ja', 23: 'Nei'},
    {1: 'x', 2: '05.02.2024', 3: '08:00', 4: '12:00', 5: 'Montasje', 6: 'Håkon Sæther',
     10: 'P100', 11: 'S1', 12: '+A1-100', 16: '20', 20: 'Nei', 23: 'Ja'},
])
write('varer_.csv', 40, [
    {1: 'V1', 2: 'L-1', 3: 'Kabel 3x2,5', 5: '2', 7: '100,00', 8: '10', 9: '5', 10: '0',
     12: '50', 13: 'm', 15: '20', 16: 'True', 19: '10', 22: 'Kabel', 23: '01.01.2024',
     32: 'Om', 34: 'True', 38: '3', 40: 'intern'},
    {1: 'V2', 3: 'Bryter', 7: '40', 15: '15', 16: 'False'},
])
head_rows = {
    'i': [{1: '9001', 3: 'Bestilt', 4: 'Kabler', 5: '1000', 7: 'Ola Bygg', 8: 'KN', 15: '5',
           16: 'Kaien 2', 17: 'Bygg B', 18: '5003', 19: 'BERGEN', 20: '05.03.2024 10:00',
           21: '01.03.2024', 23: '30 dager', 26: 'P100', 43: 'True', 44: 'NOK'}],
    'o': [{1: '9101', 3: 'Ikke startet', 4: 'Nytt anlegg', 7: 'Nils Ny', 8: 'HS', 15: '5',
           20: '05.03.2024', 21: '02.03.2024', 43: 'False', 54: 'Ordretekst'},
          {1: '9102', 3: 'Ikke startet', 4: 'Samme kontakt', 7: 'Nils Ny', 15: '6',
           20: '5.3.2024', 21: '03.03.2024'},
          {1: '9103', 4: 'År først', 20: '2024.03.05', 21: '04.03.2024'}],
    't': [{1: '9201', 3: 'Ikke utsendt', 4: 'Tilbud', 15: '5', 21: '01.03.2024', 39: 'True',
           37: '5000', 38: 'Fast pris'}],
    'f': [{1: '9301', 3: 'Betalt', 4: 'Faktura', 15: '5', 21: '01.03.2024', 22: '15.03.2024',
           42: '10.03.2024', 47: 'False', 48: '1250,00'},
          {1: '9302', 3: 'Ikke fakturert', 4: 'Ubetalt', 15: '6', 21: '02.03.2024',
           41: 'True', 42: '11.03.2024', 49: '12.03.2024', 52: 'True', 53: 'True'}],
}
for letter, rows in head_rows.items():
    write(letter + '99_.csv', 59, rows)
item_rows = {
    'i': [{1: '9001', 2: 'V1', 3: 'Kabel', 4: '100', 5: '10', 8: '80'}],
    'o': [{1: '9101', 2: 'V1', 3: 'Kabel æøå', 4: '125,50', 5: '4', 6: '10', 8: '80', 14: '1',
           16: 'M', 19: '03.03.2024', 20: 'm', 22: '1,5'},
          {1: '9101', 2: 'V2', 3: 'Bryter', 4: '40', 5: '2'}],
    't': [{1: '9201', 2: 'V2', 3: 'Bryter', 4: '40', 5: '3'}],
    'f': [{1: '9301', 2: 'V1', 3: 'Kabel', 4: '125', 5: '10'}],
}
for letter, rows in item_rows.items():
    write(letter + 'v99_.csv', 22, rows)
