#!/usr/bin/env python3
"""Generates the shared value records (cisrecords.h) from the record files and the SDK schema.

Each record R<Class> mirrors the value class SDK.DataModel.<Class> of the schema: every field is
checked against the .NET property it mirrors (its name, or the property named after '='), and its
kind against the property's type. The header holds the structs and one description of each record
(its fields, their .NET names and kinds), over which the absent test, copy and clear of
bridge/cisrecord.h are written once.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "proxies"))
import generate_proxies  # noqa: E402  (the schema reader)

IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")

SCALARS = {"text": ("KvText", "Text"), "u8": ("uint8_t", "UInt8"), "u16": ("uint16_t", "UInt16"),
           "i32": ("int32_t", "Int32"), "f64": ("double", "Double"), "bool": ("bool", "Boolean"),
           "enum8": ("uint8_t", "Enum8")}
# Which schema property types each kind may mirror.
MIRRORS = {"text": {("text", None), ("namespaces", None)}, "u8": {("nullable", "Integer"), ("integer", None)},
           "u16": {("nullable", "Integer"), ("integer", None)}, "i32": {("nullable", "Integer"), ("integer", None)},
           "enum8": {("nullable", "Integer"), ("integer", None)},
           "f64": {("nullable", "Double"), ("datetime", None), ("nullable", "TDateTime")},
           "bool": {("nullable", "Boolean")}}
# Field options: +always (the object is made even for an all-zero record), +unsent (never set on the
# .NET object), +unread (never read from it). List option: +inline (an element for every entry
# below Count, also for an all-zero one; otherwise an all-zero entry gives a null element).
FIELD_OPTIONS = {"+always": "KvFieldAlways", "+unsent": "KvFieldUnsent", "+unread": "KvFieldUnread"}
LIST_OPTIONS = {"+inline"}


class RecordError(Exception):
    pass


class Field:
    def __init__(self, name, kind, target, dotnet, note, where, options=()):
        self.name, self.kind, self.target, self.dotnet, self.note, self.where = name, kind, target, dotnet, note, where
        self.options = set(options)
        self.dotnet_kind = None  # the mirrored property's kind, once checked


class Record:
    def __init__(self, name, where, local=False):
        self.name, self.where, self.fields, self.local = name, where, [], local


def read_records(paths):
    records, lists = {}, []
    list_options = {}
    for path in paths:
        current = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                where = "%s:%d" % (path, number)
                line = raw.split("#", 1)[0].rstrip()
                if not line.strip():
                    continue
                body, _, note = line.partition("--")
                words = body.split()
                options = [w for w in words if w.startswith("+")]
                words = [w for w in words if not w.startswith("+")]
                if not line[0].isspace():
                    if len(words) != 2 or words[0] not in ("record", "list") or not IDENTIFIER.match(words[1]):
                        raise RecordError("%s: expected 'record <Class>' or 'list <Class>'" % where)
                    if words[0] == "list":
                        if any(o not in LIST_OPTIONS for o in options):
                            raise RecordError("%s: unknown list option in %s" % (where, " ".join(options)))
                        lists.append((words[1], where))
                        list_options[words[1]] = set(options)
                        current = None
                        continue
                    if any(o != "+local" for o in options):
                        raise RecordError("%s: unknown record option in %s" % (where, " ".join(options)))
                    if words[1] in records:
                        raise RecordError("%s: the record %s is declared twice" % (where, words[1]))
                    current = records[words[1]] = Record(words[1], where, "+local" in options)
                    continue
                if any(o not in FIELD_OPTIONS for o in options):
                    raise RecordError("%s: unknown field option in %s" % (where, " ".join(options)))
                if current is None:
                    raise RecordError("%s: a field outside a record" % where)
                dotnet = None
                if "=" in words:
                    at = words.index("=")
                    if at != len(words) - 2:
                        raise RecordError("%s: expected '= <Property>' at the end" % where)
                    dotnet = words[-1]
                    words = words[:at]
                if len(words) == 2 and words[1] in SCALARS:
                    kind, target = words[1], None
                elif len(words) == 3 and words[1] in ("record", "list") and IDENTIFIER.match(words[2]):
                    kind, target = words[1], words[2]
                else:
                    raise RecordError("%s: cannot read the field %r" % (where, body.strip()))
                if not IDENTIFIER.match(words[0]) or any(f.name == words[0] for f in current.fields):
                    raise RecordError("%s: %r is no field name or is used twice" % (where, words[0]))
                current.fields.append(Field(words[0], kind, target, dotnet or words[0], note.strip(), where, options))
    for record in records.values():
        for field in record.fields:
            if field.kind == "list" and "+inline" in list_options.get(field.target, ()):
                field.options.add("+inline")
    return records, lists


def check(records, lists, schema):
    list_names = [name for name, _ in lists]
    for name, where in lists:
        if name not in records:
            raise RecordError("%s: a list of %s, which is no record" % (where, name))
    for record in records.values():
        if record.local:  # a record of our own, with no .NET class: its fields mirror nothing
            for field in record.fields:
                if field.target and field.target not in records:
                    raise RecordError("%s: %s is no record" % (field.where, field.target))
                if field.kind == "list" and field.target not in list_names:
                    raise RecordError("%s: no list record of %s" % (field.where, field.target))
                field.dotnet = ""
            continue
        cls = schema.classes.get(record.name)
        if cls is None:
            raise RecordError("%s: the schema has no class %s" % (record.where, record.name))
        properties = {}
        while cls is not None:  # the class's own properties, then those it inherits
            for p in cls.properties:
                properties.setdefault(p.name, p)
            cls = schema.classes.get(cls.base) if cls.base else None
        mirrored = set()
        for field in record.fields:
            if field.dotnet in mirrored:
                raise RecordError("%s: the property %s is mirrored twice" % (field.where, field.dotnet))
            mirrored.add(field.dotnet)
            prop = properties.get(field.dotnet)
            if prop is None:
                raise RecordError("%s: %s has no property %s" % (field.where, record.name, field.dotnet))
            field.dotnet_kind = (prop.kind, prop.type)
            if prop.kind == "namespaces" and not {"+unsent", "+unread"} <= field.options:
                raise RecordError("%s: %s mirrors namespaces, which are neither sent nor read: mark it "
                                  "+unsent +unread" % (field.where, field.name))
            if field.kind in SCALARS:
                if (prop.kind, prop.type) not in MIRRORS[field.kind]:
                    raise RecordError("%s: a %s field cannot mirror the %s property %s" %
                                      (field.where, field.kind, prop.kind, prop.name))
            elif field.kind == "record":
                if prop.kind != "object" or prop.type != field.target or field.target not in records:
                    raise RecordError("%s: the record field %s needs an object property of the record %s" %
                                      (field.where, field.name, field.target))
            else:
                if prop.kind != "array" or prop.type != field.target or field.target not in list_names:
                    raise RecordError("%s: the list field %s needs an array property and the list "
                                      "record of %s" % (field.where, field.name, field.target))


def ordered(records):
    done, out = set(), []

    def visit(record, path):
        if record.name in done:
            return
        if record.name in path:
            raise RecordError("%s: %s contains itself" % (record.where, record.name))
        for field in record.fields:
            if field.target:
                visit(records[field.target], path + [record.name])
        done.add(record.name)
        out.append(record)

    for record in records.values():
        visit(record, [])
    return out


def field_type(field):
    if field.kind in SCALARS:
        return SCALARS[field.kind][0]
    return "R%s%s" % (field.target, "Array" if field.kind == "list" else "")


def write_header(records, lists, path, sources):
    out = ["// Generated by generate_records.py from %s; do not edit.\n" % ", ".join(sources),
           "// The value records shared by Kv_Client and libTolvane (the contract: bridge/cistext.h).\n",
           "#pragma once\n\n#include \"bridge/cisrecord.h\"\n\n#include <cstddef>\n#include <cstdint>\n\n",
           "namespace kv {\n"]
    list_names = {name for name, _ in lists}
    for record in ordered(records):
        name = "R" + record.name
        out.append("\n// SDK.DataModel.%s\nstruct %s {\n" % (record.name, name))
        for field in record.fields:
            notes = []
            if field.dotnet != field.name:
                notes.append("mirrors %s" % field.dotnet)
            if field.note:
                notes.append(field.note)
            comment = "  // %s" % "; ".join(notes) if notes else ""
            out.append("    %s %s;%s\n" % (field_type(field), field.name, comment))
        out.append("};\n")
        if record.name in list_names:
            out.append("using %sArray = KvArray<%s>;\n" % (name, name))
        out.append("template <> struct KvRecordTraits<%s> {\n    static constexpr KvFieldInfo fields[] = {\n" % name)
        for field in record.fields:
            offset = "offsetof(%s, %s)" % (name, field.name)
            if field.kind in SCALARS:
                detail = "sizeof(%s), nullptr, 0" % SCALARS[field.kind][0]
                kind = SCALARS[field.kind][1]
            elif field.kind == "record":
                detail = "sizeof(R%s), &KvRecordTraits<R%s>::info, 0" % (field.target, field.target)
                kind = "Record"
            else:
                detail = "sizeof(R%s), &KvRecordTraits<R%s>::info, offsetof(R%sArray, Count)" % (
                    field.target, field.target, field.target)
                kind = "List"
            flags = [FIELD_OPTIONS[o] for o in sorted(field.options) if o in FIELD_OPTIONS]
            if "+inline" in field.options:
                flags.append("KvFieldInline")
            if field.dotnet_kind in (("datetime", None), ("nullable", "TDateTime")):
                flags.append("KvFieldDateTime")
            out.append('        {"%s", "%s", KvFieldKind::%s, %s, %s, %s},\n' % (
                field.name, field.dotnet, kind, offset, detail, " | ".join(flags) or "0"))
        out.append("    };\n")
        out.append('    static constexpr KvRecordInfo info{"%s", "%s", sizeof(%s), fields, %d};\n};\n' % (
            name, "" if record.local else record.name, name, len(record.fields)))
    out.append("\n} // namespace kv\n")
    text = "".join(out)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_conversions(records, lists, schema, path, sources):
    """The typed members over the conversions of bridge/cisconvert.h: Create_<Name> (record to
    proxy) and Record_<Name> (proxy to record) for every record that mirrors a .NET class, and the
    list members for every list whose .NET array has a typed proxy."""
    out = ["// Generated by generate_records.py from %s; do not edit.\n" % ", ".join(sources),
           "// The typed conversion members of libTolvane (the conversions: bridge/cisconvert.h).\n",
           "#pragma once\n\n#include \"bridge/cisconvert.h\"\n#include \"bridge/proxies/sdkproxies.h\"\n\n",
           "namespace kv {\n"]
    arrays = {a[0] for a in schema.arrays}
    inline = {name for name, _ in lists if any("+inline" in f.options for r in records.values() for f in r.fields
                                               if f.kind == "list" and f.target == name)}
    for record in ordered(records):
        if record.local:
            continue
        n = record.name
        out.append("\n// %s\n" % n)
        out.append("inline I%s Create_%s(const R%s& From, bool Always = false) {\n"
                   "    return TClrBaseObject::CreateInstance<T%s>(kvCreateObject(KvRecordTraits<R%s>::info, &From, Always));\n"
                   "}\n" % (n, n, n, n, n))
        out.append("inline void Record_%s(const I%s& From, R%s& Result, KvReadReport& Report) {\n"
                   "    kvReadObject(KvRecordTraits<R%s>::info, defaultIntf(From.get()), &Result, Report);\n}\n" % (n, n, n, n))
        if n in {name for name, _ in lists} and n in arrays:
            out.append("inline I%sArray Create_%sArray(const R%sArray& From) {\n"
                       "    const ClrObject array = kvCreateArray(KvRecordTraits<R%s>::info, &From, %s);\n"
                       "    return array.isNull() ? nullptr : T%sArray::Create(array);\n}\n" % (
                           n, n, n, n, "true" if n in inline else "false", n))
            out.append("inline void Record_%sArray(const I%sArray& From, R%sArray& Result, KvReadReport& Report) {\n"
                       "    kvReadArray(KvRecordTraits<R%s>::info, From ? From->GetDefaultInterface() : ClrObject(), "
                       "&Result, Report);\n}\n" % (n, n, n, n))
    out.append("\n} // namespace kv\n")
    text = "".join(out)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--records", action="append", required=True)
    parser.add_argument("--header", required=True)
    parser.add_argument("--conversions", help="also write the typed conversion members here")
    args = parser.parse_args()
    try:
        schema = generate_proxies.Schema()
        schema.read(args.schema)
        records, lists = read_records(args.records)
        check(records, lists, schema)
        write_header(records, lists, args.header, [os.path.basename(p) for p in args.records])
        if args.conversions:
            write_conversions(records, lists, schema, args.conversions, [os.path.basename(p) for p in args.records])
    except (RecordError, generate_proxies.SchemaError) as error:
        print("generate_records.py: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
