#!/usr/bin/python3
"""Makes and reads DBF tables with python-dbf, as an office script would.

  office_dbf.py make TYPED.csv OUT.dbf CODEPAGE
      TYPED.csv: UTF-8, first row "NAME:TYPE:WIDTH:DECIMALS" cells (types
      C, N, D, L), then the values (dates yyyy-mm-dd, logicals T/F, empty
      for none). CODEPAGE: cp866 (byte 0x26) or cp1251 (byte 0xC9).
  office_dbf.py read IN.dbf OUT.csv [CODEPAGE]
      Every record to a UTF-8 CSV with the field names first; CODEPAGE
      overrides the file's language-driver byte.
"""
import csv
import datetime
import sys

import dbf


def make(typed_csv, out, codepage):
    with open(typed_csv, newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f))
    fields = [cell.split(':') for cell in rows[0]]
    layout = []
    for name, kind, width, decimals in fields:
        if kind == 'C':
            layout.append('%s C(%s)' % (name, width))
        elif kind == 'N':
            layout.append('%s N(%s,%s)' % (name, width, decimals))
        else:
            layout.append('%s %s' % (name, kind))
    table = dbf.Table(out, '; '.join(layout), codepage=codepage, dbf_type='db3')
    table.open(dbf.READ_WRITE)
    for row in rows[1:]:
        values = []
        for (name, kind, width, decimals), text in zip(fields, row):
            if text == '':
                values.append(None)
            elif kind == 'N':
                values.append(int(text) if decimals == '0' else float(text))
            elif kind == 'D':
                values.append(datetime.date.fromisoformat(text))
            elif kind == 'L':
                values.append(text == 'T')
            else:
                values.append(text)
        table.append(tuple(values))
    table.close()


def text_of(value):
    if value is None:
        return ''
    if value is True:
        return 'T'
    if value is False:
        return 'F'
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, str):
        return value.rstrip()
    return repr(value)


def read(path, out, codepage=None):
    table = dbf.Table(path, codepage=codepage) if codepage else dbf.Table(path)
    table.open(dbf.READ_ONLY)
    with open(out, 'w', newline='', encoding='utf-8') as f:
        writer = csv.writer(f)
        writer.writerow(table.field_names)
        for record in table:
            if dbf.is_deleted(record):
                continue
            writer.writerow([text_of(value) for value in record])
    table.close()


if __name__ == '__main__':
    if len(sys.argv) >= 5 and sys.argv[1] == 'make':
        make(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) in (4, 5) and sys.argv[1] == 'read':
        read(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) == 5 else None)
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
