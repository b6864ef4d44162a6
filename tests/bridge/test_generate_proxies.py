#!/usr/bin/env python3
"""The proxy generator's reading of schema files: the faults it refuses with the line that holds
them, and what it writes for a small service.

    test_generate_proxies.py GENERATOR
"""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None

BASE = """
class DO_IDENTIFIER
    ID text
class ResultVO
    Ids array DO_IDENTIFIER
array DO_IDENTIFIER
service Service
static VersionInfo -> text
"""


def run(schema_text, *outputs):
    with tempfile.TemporaryDirectory() as folder:
        schema = os.path.join(folder, "x.schema")
        with open(schema, "w", encoding="utf-8") as f:
            f.write(schema_text)
        args = [sys.executable, GENERATOR, "--schema", schema]
        for flag, name in outputs:
            args += [flag, os.path.join(folder, name)]
        done = subprocess.run(args, capture_output=True, text=True)
        written = {}
        for _, name in outputs:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    written[name] = f.read()
        return done.returncode, done.stderr, written


class SchemaFaults(unittest.TestCase):
    def test_faults_are_refused_with_their_line(self):
        cases = [
            ("method Ping -> text\n", "x.schema:1: a method needs a 'service' line"),
            (BASE + "method Find -> object Missing\n", "unknown class Missing"),
            (BASE + "method Find -> array ResultVO\n", "no 'array ResultVO' is declared"),
            (BASE + "method Find -> boolean\n    Who SDK.DataModel.Nobody\n", "unknown class SDK.DataModel.Nobody"),
            (BASE + "method Find -> boolean\n    Who System.Int64\n", "expected '<Parameter> <.NET type name>'"),
            (BASE + "method Find -> flag\n", "cannot read the result 'flag'"),
            (BASE + "method Find -> boolean\n    A System.String\nmethod Find -> boolean\n    B System.String\n",
             "Find(System.String) is declared twice"),
            (BASE + "method Find -> boolean\nmethod Other -> boolean\nmethod Find -> text\n    A System.Int32\n",
             "the overloads of Find must stand together"),
            (BASE + "static Day -> integer\n    A System.Int32\n", "the static methods take no parameters"),
            (BASE + "service Other\n", "only one service may be declared"),
            ("class A no-default-constructor no-default-constructor\n", "unexpected"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                code, error, _ = run(text, ("--csharp", "x.cs"))
                self.assertNotEqual(code, 0)
                self.assertIn(message, error)


class Outputs(unittest.TestCase):
    SCHEMA = BASE + """
class LabVO no-default-constructor
    Code text
method Find -> object ResultVO
    Code System.String
    Who SDK.DataModel.DO_IDENTIFIER
method Find -> object ResultVO
    Who SDK.DataModel.DO_IDENTIFIER
    Code System.String
method Ids -> array DO_IDENTIFIER
    Any System.Object
    Near System.Double
"""

    def test_facade_helper_and_stand_in_stubs(self):
        code, error, out = run(self.SCHEMA, ("--cpp-header", "p.h"), ("--cpp-source", "p.cpp"),
                               ("--header-name", "p.h"), ("--service-header", "s.h"),
                               ("--service-source", "s.cpp"), ("--service-header-name", "s.h"),
                               ("--csharp-service", "s.cs"))
        self.assertEqual(code, 0, error)
        header, source, stubs = out["s.h"], out["s.cpp"], out["s.cs"]
        self.assertIn("IResultVO Find(const std::u16string& Code, const IDO_IDENTIFIER& Who);", header)
        self.assertIn("IResultVO Find(const IDO_IDENTIFIER& Who, const std::u16string& Code);", header)
        self.assertIn("IDO_IDENTIFIERArray Ids(const ClrValue& Any, double Near);", header)
        self.assertIn('invoke("Find", {"SDK.DataModel.DO_IDENTIFIER", "System.String"}, '
                      '{ClrValue(defaultIntf(Who.get())), ClrValue(Code)})', source)
        self.assertIn('invokeStatic(DotNetTypeName, "VersionInfo")', source)
        self.assertIn("class TServiceHelper", header)
        self.assertIn("public static global::System.String VersionInfo()", stubs)
        self.assertIn("() => Answer_Find(Who, Code)", stubs)
        self.assertEqual(stubs.count("MethodBase.GetCurrentMethod()"), 4)
        # A class without a default constructor has only the wrapping ones.
        self.assertNotIn("TLabVO();", out["p.h"])
        self.assertNotIn("static ILabVO Create();", out["p.h"])
        self.assertIn("static ILabVO Create(const ClrObject& AIntf);", out["p.h"])


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main(verbosity=1)
