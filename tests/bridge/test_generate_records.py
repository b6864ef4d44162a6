#!/usr/bin/env python3
"""The record generator's checks of record files against the SDK schema, and what it writes.

    test_generate_records.py GENERATOR
"""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None

SCHEMA = """
class DO_CODED_TEXT
    Value text
class DO_QUANTITY
    Magnitude nullable Double
    Unit text
class MessageVO
    xmlns namespaces
    Codes array DO_CODED_TEXT
class ResultVO
    patientUID text
    Codes array DO_CODED_TEXT
    Amount object DO_QUANTITY
"""

GOOD = """
record DO_CODED_TEXT
    Value text
record DO_QUANTITY
    Magnitude f64
    Unit_ text = Unit  -- renamed
record ResultVO
    PatientUID text = patientUID
    Codes list DO_CODED_TEXT
    Amount record DO_QUANTITY
list DO_CODED_TEXT
"""


def run(records_text, conversions=False):
    with tempfile.TemporaryDirectory() as folder:
        schema, records, header = (os.path.join(folder, n) for n in ("x.schema", "x.records", "out/r.h"))
        for path, text in ((schema, SCHEMA), (records, records_text)):
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        extra = ["--conversions", os.path.join(folder, "out/c.h")] if conversions else []
        done = subprocess.run([sys.executable, GENERATOR, "--schema", schema, "--records", records,
                               "--header", header] + extra, capture_output=True, text=True)
        written = None
        if os.path.exists(header):
            with open(header, encoding="utf-8") as f:
                written = f.read()
        if conversions and os.path.exists(extra[1]):
            with open(extra[1], encoding="utf-8") as f:
                written += f.read()
        return done.returncode, done.stderr, written


class RecordFiles(unittest.TestCase):
    def test_faults_are_refused_with_their_line(self):
        cases = [
            ("record Missing\n", "x.records:1: the schema has no class Missing"),
            ("record DO_QUANTITY\n    Unit text\n    Units text = Unit\n", "x.records:3: the property Unit is mirrored twice"),
            ("record DO_QUANTITY\n    Unit_ text\n", "DO_QUANTITY has no property Unit_"),
            ("record DO_QUANTITY\n    Magnitude i32\n", "a i32 field cannot mirror the nullable property Magnitude"),
            ("record DO_CODED_TEXT\n    Value text\nrecord ResultVO\n    Codes list DO_CODED_TEXT\n",
             "needs an array property and the list record"),
            ("record ResultVO\n    Amount record DO_QUANTITY\n", "needs an object property of the record"),
            ("list DO_QUANTITY\n", "a list of DO_QUANTITY, which is no record"),
            ("record MessageVO\n    xmlns text +unsent\n", "mark it +unsent +unread"),
            ("record DO_QUANTITY\n    Magnitude f64 +sometimes\n", "unknown field option"),
            ("record Own +local\n    Part record Missing\n", "Missing is no record"),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                code, stderr, written = run(text)
                self.assertNotEqual(code, 0)
                self.assertIn(expected, stderr)
                self.assertIsNone(written)

    def test_records_come_after_what_they_contain_with_their_notes(self):
        code, stderr, written = run(GOOD)
        self.assertEqual(code, 0, stderr)
        self.assertLess(written.index("struct RDO_QUANTITY"), written.index("struct RResultVO"))
        self.assertIn("using RDO_CODED_TEXTArray = KvArray<RDO_CODED_TEXT>;", written)
        self.assertIn("KvText Unit_;  // mirrors Unit; renamed", written)
        self.assertIn('{"PatientUID", "patientUID", KvFieldKind::Text', written)
        self.assertIn("offsetof(RDO_CODED_TEXTArray, Count)", written)

    def test_options_become_flags(self):
        code, stderr, written = run(GOOD + """
record MessageVO
    xmlns text +unsent +unread
    Codes list DO_CODED_TEXT +always
record Own +local
    Kind enum8
    Message record MessageVO
list QuantityHolder
""".replace("list QuantityHolder\n", "") + "list DO_QUANTITY +inline\n")
        self.assertEqual(code, 0, stderr)
        self.assertIn('{"xmlns", "xmlns", KvFieldKind::Text, offsetof(RMessageVO, xmlns), sizeof(KvText), nullptr, 0, '
                      'KvFieldUnread | KvFieldUnsent}', written)
        self.assertIn("KvFieldAlways}", written)
        self.assertIn('KvRecordInfo info{"ROwn", "", sizeof(ROwn)', written)

    def test_typed_conversion_members_for_mirrored_records(self):
        code, stderr, written = run(GOOD + "record Own +local\n    Kind enum8\narray DO_CODED_TEXT\n"
                                    .replace("array DO_CODED_TEXT\n", ""), conversions=True)
        self.assertEqual(code, 0, stderr)
        self.assertIn("inline IResultVO Create_ResultVO(const RResultVO& From, bool Always = false)", written)
        self.assertIn("inline void Record_ResultVO(const IResultVO& From, RResultVO& Result, KvReadReport& Report)",
                      written)
        self.assertNotIn("Create_Own", written)


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
