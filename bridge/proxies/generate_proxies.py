#!/usr/bin/env python3
"""Generates the value-object proxies and the service facade of the SDK from its schema files.

One schema (see sdk.schema for the format) gives every output, so that they cannot drift apart:
the C++ proxy classes of libTolvane and its service facade and helper, the C# classes and the
service method stubs of the tests' stand-in assembly, and a C++ table of the schema (with a round
trip per class and typed array) that the tests check the compiled stand-in and the proxies against.

    generate_proxies.py --schema sdk.schema [--schema more.schema ...]
        [--emit more.schema] --cpp-header H --cpp-source S --header-name bridge/proxies/x.h
        [--include bridge/proxies/sdkproxies.h] [--export-macro TOLVANE_API]
        [--service-header H --service-source S --service-header-name bridge/proxies/y.h]
    generate_proxies.py --schema ... --csharp datamodel.cs [--csharp-service servicemethods.cs]
    generate_proxies.py --schema ... --table table.cpp --table-include h [--table-include h ...]

Every schema given is read; C++ proxies are written for the classes and arrays of the --emit
files only (all of them when none is given), the others being known only by name.
"""

import argparse
import os
import re
import sys

NAMESPACE = "SDK.DataModel"
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
PLAIN_KINDS = ("text", "integer", "datetime", "bytes", "namespaces")
REFERENCE_KINDS = ("object", "array", "list")
NULLABLE_TYPES = ("Integer", "Boolean", "Double", "TDateTime")
PARAMETER_TYPES = ("System.String", "System.Int32", "System.Double", "System.Object")
RESULT_KINDS = ("text", "integer", "boolean", "strings")

CSHARP_KEYWORDS = set(
    """abstract as base bool break byte case catch char checked class const continue decimal default
    delegate do double else enum event explicit extern false finally fixed float for foreach goto if
    implicit in int interface internal is lock long namespace new null object operator out override
    params private protected public readonly ref return sbyte sealed short sizeof stackalloc static
    string struct switch this throw true try typeof uint ulong unchecked unsafe ushort using virtual
    void volatile while""".split()
)


class SchemaError(Exception):
    pass


class Property:
    def __init__(self, name, kind, type_, where):
        self.name, self.kind, self.type, self.where = name, kind, type_, where


class Class:
    def __init__(self, name, base, variant_constructor, default_constructor, source, where):
        self.name, self.base, self.variant_constructor = name, base, variant_constructor
        self.default_constructor = default_constructor
        self.source, self.where = source, where
        self.properties = []

    def sorted_properties(self):
        return sorted(self.properties, key=lambda p: p.name.lower())


class Parameter:
    def __init__(self, name, type_, where):
        self.name, self.type, self.where = name, type_, where


class Method:
    def __init__(self, name, static, result, result_class, source, where):
        self.name, self.static, self.result, self.result_class = name, static, result, result_class
        self.source, self.where = source, where
        self.parameters = []

    def type_names(self):
        return [p.type for p in self.parameters]

    def signature(self):
        return "%s(%s)" % (self.name, ",".join(self.type_names()))


class Service:
    def __init__(self, name, source, where):
        self.name, self.source, self.where = name, source, where
        self.methods = []


class Schema:
    def __init__(self):
        self.classes = {}  # name -> Class, in order of reading
        self.arrays = []  # (element name, source, where)
        self.service = None

    def read(self, path):
        current = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                where = "%s:%d" % (path, number)
                line = raw.split("#", 1)[0].rstrip()
                if not line.strip():
                    continue
                words = line.split()
                indented = line[0].isspace()
                if not indented and words[0] == "class":
                    current = self._read_class(words[1:], path, where)
                elif not indented and words[0] == "array":
                    if len(words) != 2 or not IDENTIFIER.match(words[1]):
                        raise SchemaError("%s: expected 'array <Class>'" % where)
                    self.arrays.append((words[1], path, where))
                    current = None
                elif not indented and words[0] == "service":
                    if len(words) != 2 or not IDENTIFIER.match(words[1]):
                        raise SchemaError("%s: expected 'service <Name>'" % where)
                    if self.service is not None:
                        raise SchemaError("%s: only one service may be declared" % where)
                    self.service = Service(words[1], path, where)
                    current = None
                elif not indented and words[0] in ("method", "static"):
                    current = self._read_method(words, path, where)
                elif indented and isinstance(current, Method):
                    if current.static:
                        raise SchemaError("%s: the static methods take no parameters" % where)
                    if len(words) != 2 or not IDENTIFIER.match(words[0]) or words[1] not in PARAMETER_TYPES \
                            and not words[1].startswith(NAMESPACE + "."):
                        raise SchemaError("%s: expected '<Parameter> <.NET type name>'" % where)
                    current.parameters.append(Parameter(words[0], words[1], where))
                elif indented and current is not None:
                    current.properties.append(self._read_property(words, where))
                else:
                    raise SchemaError("%s: cannot read %r" % (where, line.strip()))

    def _read_class(self, words, path, where):
        if not words or not IDENTIFIER.match(words[0]):
            raise SchemaError("%s: expected 'class <Name> [: <Base>] [variant-constructor] "
                              "[no-default-constructor]'" % where)
        name, rest, base = words[0], words[1:], None
        if rest[:1] == [":"]:
            if len(rest) < 2 or not IDENTIFIER.match(rest[1]):
                raise SchemaError("%s: expected a base class after ':'" % where)
            base, rest = rest[1], rest[2:]
        flags = set(rest)
        if len(flags) != len(rest) or flags - {"variant-constructor", "no-default-constructor"}:
            raise SchemaError("%s: unexpected %r" % (where, " ".join(rest)))
        if name in self.classes:
            raise SchemaError("%s: class %s is declared twice" % (where, name))
        self.classes[name] = Class(name, base, "variant-constructor" in flags,
                                   "no-default-constructor" not in flags, path, where)
        return self.classes[name]

    def _read_method(self, words, path, where):
        if self.service is None:
            raise SchemaError("%s: a method needs a 'service' line before it" % where)
        if len(words) < 4 or not IDENTIFIER.match(words[1]) or words[2] != "->":
            raise SchemaError("%s: expected '%s <Name> -> <result>'" % (where, words[0]))
        result = words[3:]
        if result[0] in RESULT_KINDS and len(result) == 1:
            result_class = None
        elif result[0] in ("object", "array") and len(result) == 2 and IDENTIFIER.match(result[1]):
            result_class = result[1]
        else:
            raise SchemaError("%s: cannot read the result %r" % (where, " ".join(result)))
        method = Method(words[1], words[0] == "static", result[0], result_class, path, where)
        self.service.methods.append(method)
        return method

    def _read_property(self, words, where):
        name = words[0]
        if not IDENTIFIER.match(name):
            raise SchemaError("%s: %r is not a property name" % (where, name))
        if len(words) == 2 and words[1] in PLAIN_KINDS:
            return Property(name, words[1], None, where)
        if len(words) == 3 and words[1] == "nullable" and words[2] in NULLABLE_TYPES:
            return Property(name, "nullable", words[2], where)
        if len(words) == 3 and words[1] in REFERENCE_KINDS and IDENTIFIER.match(words[2]):
            return Property(name, words[1], words[2], where)
        raise SchemaError("%s: cannot read the property %r" % (where, " ".join(words)))

    def check(self):
        array_elements = [a[0] for a in self.arrays]
        for element, _, where in self.arrays:
            if element not in self.classes:
                raise SchemaError("%s: array of the unknown class %s" % (where, element))
            if array_elements.count(element) > 1:
                raise SchemaError("%s: array of %s is declared twice" % (where, element))
        for cls in self.classes.values():
            seen = set()
            base = cls.base
            chain = [cls.name]
            while base is not None:
                if base not in self.classes:
                    raise SchemaError("%s: unknown base class %s" % (cls.where, base))
                if base in chain:
                    raise SchemaError("%s: class %s derives from itself" % (cls.where, cls.name))
                chain.append(base)
                base = self.classes[base].base
            inherited = {p.name for b in chain[1:] for p in self.classes[b].properties}
            for p in cls.properties:
                if p.name in seen:
                    raise SchemaError("%s: property %s is listed twice" % (p.where, p.name))
                seen.add(p.name)
                if p.name == cls.name:
                    raise SchemaError("%s: a property may not bear its class's name" % p.where)
                if p.name in inherited:
                    raise SchemaError("%s: %s is already a property of a base class" % (p.where, p.name))
                if p.kind in ("object", "list") and p.type not in self.classes:
                    raise SchemaError("%s: unknown class %s" % (p.where, p.type))
                if p.kind == "array" and p.type not in array_elements:
                    raise SchemaError("%s: no 'array %s' is declared" % (p.where, p.type))
        if self.service is None:
            return
        signatures = set()
        for m in self.service.methods:
            if m.result == "object" and m.result_class not in self.classes:
                raise SchemaError("%s: unknown class %s" % (m.where, m.result_class))
            if m.result == "array" and m.result_class not in array_elements:
                raise SchemaError("%s: no 'array %s' is declared" % (m.where, m.result_class))
            for p in m.parameters:
                if p.type.startswith(NAMESPACE + ".") and p.type[len(NAMESPACE) + 1:] not in self.classes:
                    raise SchemaError("%s: unknown class %s" % (p.where, p.type))
            if len({p.name for p in m.parameters}) != len(m.parameters):
                raise SchemaError("%s: a parameter of %s is listed twice" % (m.where, m.name))
            key = (m.static, m.signature())
            if key in signatures:
                raise SchemaError("%s: %s is declared twice" % (m.where, m.signature()))
            signatures.add(key)
        names = [m.name for m in self.service.methods]
        for i, name in enumerate(names):
            if i > 0 and name != names[i - 1] and name in names[:i]:
                raise SchemaError("%s: the overloads of %s must stand together" % (
                    self.service.methods[i].where, name))

    def ordered_classes(self, sources=None):
        """Classes of the given sources, each base before the classes derived from it."""
        done, ordered = set(), []

        def visit(cls):
            if cls.name in done:
                return
            if cls.base:
                visit(self.classes[cls.base])
            done.add(cls.name)
            ordered.append(cls)

        for cls in self.classes.values():
            visit(cls)
        return [c for c in ordered if sources is None or c.source in sources]

    def ordered_arrays(self, sources=None):
        return [a[0] for a in self.arrays if sources is None or a[1] in sources]

    def has_derived(self, name):
        return any(c.base == name for c in self.classes.values())


# --- C++ -------------------------------------------------------------------------------------


def cpp_value_type(p):
    if p.kind == "text":
        return "std::u16string"
    if p.kind == "integer":
        return "int32_t"
    if p.kind == "datetime":
        return "TDateTime"
    if p.kind == "nullable":
        return "Nullable<%s>" % {"Integer": "int32_t", "Boolean": "bool", "Double": "double",
                                 "TDateTime": "TDateTime"}[p.type]
    if p.kind == "bytes":
        return "IClrByteArray"
    if p.kind == "namespaces":
        return "IClrXmlSerializerNamespaces"
    if p.kind == "object":
        return "I%s" % p.type
    if p.kind == "array":
        return "I%sArray" % p.type
    if p.kind == "list":
        return "IList<I%s>" % p.type
    raise AssertionError(p.kind)


def cpp_parameter(p):
    t = cpp_value_type(p)
    return t if t in ("int32_t", "TDateTime") else "const %s&" % t


def cpp_getter_body(p):
    n = '"%s"' % p.name
    if p.kind == "nullable":
        return "getNullable%s(%s)" % ({"Integer": "Integer", "Boolean": "Boolean", "Double": "Double",
                                       "TDateTime": "DateTime"}[p.type], n)
    simple = {"text": "getText", "integer": "getInteger", "datetime": "getDateTime", "bytes": "getByteArray",
              "namespaces": "getNamespaces"}
    if p.kind in simple:
        return "%s(%s)" % (simple[p.kind], n)
    if p.kind == "object":
        return "getObject<T%s>(%s)" % (p.type, n)
    if p.kind == "array":
        return "getArray<T%sArray>(%s)" % (p.type, n)
    return "getList<I%s>(%s)" % (p.type, n)


def cpp_setter_body(p):
    n = '"%s"' % p.name
    if p.kind == "nullable":
        return "setNullable%s(%s, Value)" % ({"Integer": "Integer", "Boolean": "Boolean", "Double": "Double",
                                              "TDateTime": "DateTime"}[p.type], n)
    simple = {"text": "setText", "integer": "setInteger", "datetime": "setDateTime", "bytes": "setByteArray",
              "namespaces": "setNamespaces", "list": "setList"}
    if p.kind in simple:
        return "%s(%s, Value)" % (simple[p.kind], n)
    if p.kind == "object":
        return "setObject(%s, Value.get())" % n
    return "setArray(%s, Value.get())" % n


def write_cpp(schema, emit, header_path, source_path, header_name, includes, export):
    classes = schema.ordered_classes(emit)
    arrays = schema.ordered_arrays(emit)
    api = export + " " if export else ""
    banner = "// Generated by generate_proxies.py from %s; do not edit.\n" % ", ".join(
        os.path.basename(s) for s in sorted(emit or {c.source for c in schema.classes.values()}))

    h = [banner, "#pragma once\n\n"]
    for inc in ["bridge/proxies/clrbaseobject.h", "bridge/proxies/clrgenericlist.h",
                "bridge/proxies/clrobjectarray.h"] + includes:
        h.append('#include "%s"\n' % inc)
    h.append("\n#include <cstdint>\n#include <memory>\n#include <string>\n#include <string_view>\n\n")
    h.append("namespace kv {\n\n")
    for c in classes:
        h.append("class T%s;\nusing I%s = std::shared_ptr<T%s>;\n" % (c.name, c.name, c.name))
    for a in arrays:
        h.append("class T%sArray;\nusing I%sArray = std::shared_ptr<T%sArray>;\n" % (a, a, a))

    for c in classes:
        base = "T%s" % c.base if c.base else "TClrBaseObject"
        h.append("\n// %s.%s\n" % (NAMESPACE, c.name))
        h.append("class %sT%s : public %s {\npublic:\n" % (api, c.name, base))
        h.append('    static constexpr std::string_view DotNetTypeName = "%s.%s";\n' % (NAMESPACE, c.name))
        h.append('    static constexpr std::string_view ClassName = "CIS.T%s";\n\n' % c.name)
        if c.default_constructor:
            h.append("    T%s();\n" % c.name)
        h.append("    explicit T%s(const ClrObject& AIntf);\n" % c.name)
        if c.variant_constructor:
            h.append("    explicit T%s(const ClrValue& dotNetObject);\n" % c.name)
        if c.default_constructor:
            h.append("    static I%s Create();\n" % c.name)
        h.append("    static I%s Create(const ClrObject& AIntf);\n" % c.name)
        props = c.sorted_properties()
        if props:
            h.append("\n")
        for p in props:
            h.append("    %s Get_%s() const;\n" % (cpp_value_type(p), p.name))
            h.append("    void Set_%s(%s Value);\n" % (p.name, cpp_parameter(p)))
        if schema.has_derived(c.name):
            h.append("\nprotected:\n    // For the derived kinds, each of which makes an object of its own type.\n")
            h.append("    explicit T%s(ClrTypeName typeName);\n" % c.name)
        h.append("};\n")

    for a in arrays:
        h.append("\n// %s.%s[]\n" % (NAMESPACE, a))
        h.append("class %sT%sArray : public TClrTypedObjectArray<T%s> {\npublic:\n" % (api, a, a))
        h.append('    static constexpr std::string_view DotNetTypeName = "%s.%s[]";\n' % (NAMESPACE, a))
        h.append('    static constexpr std::string_view ClassName = "CIS.T%sArray";\n\n' % a)
        h.append("    using TClrTypedObjectArray::TClrTypedObjectArray;\n")
        h.append("    static I%sArray Create(int32_t Length) { return std::make_shared<T%sArray>(Length); }\n"
                 % (a, a))
        h.append("    static I%sArray Create(const ClrObject& AIntf) { return std::make_shared<T%sArray>(AIntf); }\n"
                 % (a, a))
        h.append("    static I%sArray Create(const ClrValue& ArrObj) { return std::make_shared<T%sArray>(ArrObj); }\n"
                 % (a, a))
        h.append("};\n")
    h.append("\n} // namespace kv\n")

    s = [banner, '#include "%s"\n\nnamespace kv {\n' % header_name]
    for c in classes:
        base = "T%s" % c.base if c.base else "TClrBaseObject"
        name = "T%s" % c.name
        s.append("\n// %s\n\n" % name)
        if not c.default_constructor:
            pass
        elif c.base:
            s.append("%s::%s() : %s(ClrTypeName{DotNetTypeName}) {}\n" % (name, name, base))
        else:
            s.append("%s::%s() : %s(DotNetTypeName) {}\n" % (name, name, base))
        s.append("%s::%s(const ClrObject& AIntf) : %s(AIntf) {}\n" % (name, name, base))
        if c.variant_constructor:
            s.append("%s::%s(const ClrValue& dotNetObject) : %s(dotNetObject) {}\n" % (name, name, base))
        if schema.has_derived(c.name):
            init = "%s(typeName)" % base if c.base else "TClrBaseObject(typeName.name)"
            s.append("%s::%s(ClrTypeName typeName) : %s {}\n" % (name, name, init))
        if c.default_constructor:
            s.append("I%s %s::Create() {\n    return std::make_shared<%s>();\n}\n" % (c.name, name, name))
        s.append("I%s %s::Create(const ClrObject& AIntf) {\n    return std::make_shared<%s>(AIntf);\n}\n"
                 % (c.name, name, name))
        for p in c.sorted_properties():
            s.append("\n%s %s::Get_%s() const {\n    return %s;\n}\n"
                     % (cpp_value_type(p), name, p.name, cpp_getter_body(p)))
            s.append("void %s::Set_%s(%s Value) {\n    %s;\n}\n"
                     % (name, p.name, cpp_parameter(p), cpp_setter_body(p)))
    s.append("\n} // namespace kv\n")

    write(header_path, "".join(h))
    write(source_path, "".join(s))


# --- Service facade --------------------------------------------------------------------------


def cpp_parameter_type(type_name):
    plain = {"System.String": "const std::u16string&", "System.Int32": "int32_t", "System.Double": "double",
             "System.Object": "const ClrValue&"}
    if type_name in plain:
        return plain[type_name]
    return "const I%s&" % type_name[len(NAMESPACE) + 1:]


def cpp_argument(p):
    if p.type.startswith(NAMESPACE + "."):
        return "ClrValue(defaultIntf(%s.get()))" % p.name
    return "ClrValue(%s)" % p.name


def cpp_result_type(m):
    return {"text": "std::u16string", "integer": "int32_t", "boolean": "bool", "strings": "IClrStringArray",
            "object": "I%s" % m.result_class, "array": "I%sArray" % m.result_class}[m.result]


def cpp_result(m, call):
    if m.result == "text":
        return "%s.toText()" % call
    if m.result == "integer":
        return "%s.toInteger()" % call
    if m.result == "boolean":
        return "%s.toBoolean()" % call
    if m.result == "strings":
        return "stringArrayResult(%s)" % call
    if m.result == "object":
        return "CreateInstance<T%s>(%s.toObject())" % (m.result_class, call)
    return "arrayResult<T%sArray>(%s)" % (m.result_class, call)


def write_service(schema, header_path, source_path, header_name, proxies_header, export):
    svc = schema.service
    api = export + " " if export else ""
    banner = "// Generated by generate_proxies.py from %s; do not edit.\n" % os.path.basename(svc.source)
    dotnet = "SDK.%s" % svc.name
    facade, helper = "T%s" % svc.name, "T%sHelper" % svc.name
    instance = [m for m in svc.methods if not m.static]
    statics = [m for m in svc.methods if m.static]

    h = [banner, "#pragma once\n\n", '#include "%s"\n\n' % proxies_header,
         "#include <cstdint>\n#include <memory>\n#include <string>\n#include <string_view>\n\n",
         "namespace kv {\n\n"]
    h.append("// The facade of one instance of %s: each method calls the .NET method of its name with\n" % dotnet)
    h.append("// the exact parameter type names that pick the overload, and wraps the answer. It checks nothing\n")
    h.append("// itself; every failure of the host or of the SDK reaches the caller as an EClrException.\n")
    h.append("class %s%s : public TClrBaseObject {\npublic:\n" % (api, facade))
    h.append('    static constexpr std::string_view DotNetTypeName = "%s";\n\n' % dotnet)
    h.append("    // A new .NET instance, made by its parameterless constructor.\n")
    h.append("    %s();\n    explicit %s(const ClrObject& AIntf);\n\n" % (facade, facade))
    for m in instance:
        params = ", ".join("%s %s" % (cpp_parameter_type(p.type), p.name) for p in m.parameters)
        h.append("    %s %s(%s);\n" % (cpp_result_type(m), m.name, params))
    h.append("};\n\n")
    h.append("// The static members of %s: what the SDK says of itself. Needs no service instance.\n" % dotnet)
    h.append("class %s%s : public TClrBaseObject {\npublic:\n" % (api, helper))
    h.append('    static constexpr std::string_view DotNetTypeName = "%s";\n\n' % dotnet)
    h.append("    // Bound to the type itself; a missing type is an error.\n    %s();\n\n" % helper)
    for m in statics:
        h.append("    %s %s();\n" % (cpp_result_type(m), m.name))
    h.append("};\n\n} // namespace kv\n")

    s = [banner, '#include "%s"\n\n#include <string>\n#include <vector>\n\nnamespace kv {\nnamespace {\n\n' % header_name]
    s.append("IClrStringArray stringArrayResult(const ClrValue& value) {\n")
    s.append("    return value.isNull() ? nullptr : std::make_shared<TClrStringArray>(value.toObject());\n}\n\n")
    s.append("template <class A> std::shared_ptr<A> arrayResult(const ClrValue& value) {\n")
    s.append("    return value.isNull() ? nullptr : std::make_shared<A>(value.toObject());\n}\n\n")
    s.append("} // namespace\n\n")
    s.append("%s::%s() : TClrBaseObject(DotNetTypeName) {}\n\n" % (facade, facade))
    s.append("%s::%s(const ClrObject& AIntf) : TClrBaseObject(AIntf) {}\n" % (facade, facade))
    for m in instance:
        params = ", ".join("%s %s" % (cpp_parameter_type(p.type), p.name) for p in m.parameters)
        types = ", ".join('"%s"' % t for t in m.type_names())
        args = ", ".join(cpp_argument(p) for p in m.parameters)
        call = 'Get_DefaultInterface().invoke("%s", {%s}, {%s})' % (m.name, types, args)
        s.append("\n%s %s::%s(%s) {\n    return %s;\n}\n" % (cpp_result_type(m), facade, m.name, params,
                                                          cpp_result(m, call)))
    s.append("\n%s::%s() : TClrBaseObject(ClrObject::typeObject(DotNetTypeName)) {}\n" % (helper, helper))
    for m in statics:
        call = 'ClrObject::invokeStatic(DotNetTypeName, "%s")' % m.name
        s.append("\n%s %s::%s() {\n    return %s;\n}\n" % (cpp_result_type(m), helper, m.name, cpp_result(m, call)))
    s.append("\n} // namespace kv\n")
    write(header_path, "".join(h))
    write(source_path, "".join(s))


# --- C# --------------------------------------------------------------------------------------


def csharp_name(name):
    return "@" + name if name in CSHARP_KEYWORDS else name


def csharp_type(p):
    simple = {"text": "global::System.String", "integer": "global::System.Int32",
              "datetime": "global::System.DateTime", "bytes": "global::System.Byte[]",
              "namespaces": "global::System.Xml.Serialization.XmlSerializerNamespaces"}
    if p.kind in simple:
        return simple[p.kind]
    if p.kind == "nullable":
        return "global::System.Nullable<global::System.%s>" % {"Integer": "Int32", "Boolean": "Boolean",
                                                               "Double": "Double", "TDateTime": "DateTime"}[p.type]
    if p.kind == "object":
        return "global::%s.%s" % (NAMESPACE, p.type)
    if p.kind == "array":
        return "global::%s.%s[]" % (NAMESPACE, p.type)
    return "global::System.Collections.Generic.List<global::%s.%s>" % (NAMESPACE, p.type)


def write_csharp(schema, path):
    out = ["// Generated by generate_proxies.py; do not edit.\n",
           "// The value objects of the stand-in SDK: names and types only, every value unset.\n\n",
           "namespace %s\n{\n" % NAMESPACE]
    for c in schema.ordered_classes():
        base = " : global::%s.%s" % (NAMESPACE, c.base) if c.base else ""
        out.append("    public class %s%s\n    {\n" % (csharp_name(c.name), base))
        for p in c.sorted_properties():
            out.append("        public %s %s { get; set; }\n" % (csharp_type(p), csharp_name(p.name)))
        out.append("    }\n\n")
    out.append("}\n")
    write(path, "".join(out))


def csharp_parameter_type(type_name):
    return "global::" + type_name


def csharp_result_type(m):
    return {"text": "global::System.String", "integer": "global::System.Int32",
            "boolean": "global::System.Boolean", "strings": "global::System.String[]",
            "object": "global::%s.%s" % (NAMESPACE, m.result_class),
            "array": "global::%s.%s[]" % (NAMESPACE, m.result_class)}[m.result]


def write_csharp_service(schema, path):
    """The stand-in service's methods: each hands its call to Call (written by hand beside it), which
    may record it, and answers with the hand-written Answer_<Method> of the same parameters."""
    svc = schema.service
    out = ["// Generated by generate_proxies.py; do not edit.\n",
           "// The methods of the stand-in service, each of which calls the hand-written Answer_<Method>.\n\n",
           "namespace SDK\n{\n    public partial class %s\n    {\n" % csharp_name(svc.name)]
    for m in svc.methods:
        params = ", ".join("%s %s" % (csharp_parameter_type(p.type), csharp_name(p.name)) for p in m.parameters)
        names = ", ".join(csharp_name(p.name) for p in m.parameters)
        static = "static " if m.static else ""
        out.append("        [global::System.Runtime.CompilerServices.MethodImpl("
                   "global::System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]\n")
        out.append("        public %s%s %s(%s)\n        {\n" % (static, csharp_result_type(m), csharp_name(m.name), params))
        out.append("            return Call(global::System.Reflection.MethodBase.GetCurrentMethod(), "
                   "%s, () => Answer_%s(%s));\n        }\n\n"
                   % ("new object[] { %s }" % names if names else "new object[0]", m.name, names))
    out.append("    }\n}\n")
    write(path, "".join(out))


# --- Schema table for the tests --------------------------------------------------------------


def write_table(schema, path, includes):
    """The schema as data for the tests, with one round trip per class (every property set and read
    back with the canonical values of its kind) and per typed array."""
    out = ["// Generated by generate_proxies.py; do not edit.\n"]
    for inc in includes:
        out.append('#include "%s"\n' % inc)
    out.append("\nnamespace kv {\n\nconst std::vector<SchemaClass>& schemaClasses() {\n")
    out.append("    static const std::vector<SchemaClass> classes = {\n")
    for c in schema.ordered_classes():
        t = "T%s" % c.name
        props = ", ".join('{"%s", "%s", "%s"}' % (p.name, p.kind, p.type or "") for p in c.sorted_properties())
        out.append('        {"%s", "%s", %s, %s, {%s},\n' % (
            c.name, c.base or "", "true" if c.variant_constructor else "false",
            "true" if c.default_constructor else "false", props))
        out.append("         [] { return freshProxy<%s>()->GetType(); },\n" % t)
        out.append("         [](RoundTripLog& log) {\n             const auto o = freshProxy<%s>();\n" % t)
        for p in c.sorted_properties():
            out.append('             roundTrip(log, *o, "%s", &%s::Set_%s, &%s::Get_%s);\n' % (p.name, t, p.name, t, p.name))
        out.append("         }},\n")
    out.append("    };\n    return classes;\n}\n\n")
    out.append("const std::vector<SchemaArray>& schemaArrays() {\n")
    out.append("    static const std::vector<SchemaArray> arrays = {\n")
    for a in schema.ordered_arrays():
        out.append('        {"%s", [] { return T%sArray::Create(0)->GetDefaultInterface().typeName(); },\n'
                   '         [](RoundTripLog& log) { roundTripArray<T%sArray>(log); }},\n' % (a, a, a))
    out.append("    };\n    return arrays;\n}\n\n")
    out.append("const std::vector<SchemaMethod>& schemaMethods() {\n")
    out.append("    static const std::vector<SchemaMethod> methods = {\n")
    for m in (schema.service.methods if schema.service else []):
        out.append('        {"%s", %s, {%s}, "%s", "%s"},\n' % (
            m.name, "true" if m.static else "false", ", ".join('"%s"' % t for t in m.type_names()),
            m.result, m.result_class or ""))
    out.append("    };\n    return methods;\n}\n\n} // namespace kv\n")
    write(path, "".join(out))


def write(path, text):
    # Unchanged output keeps its time stamp, so nothing rebuilds for nothing.
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--schema", action="append", required=True)
    parser.add_argument("--emit", action="append")
    parser.add_argument("--cpp-header")
    parser.add_argument("--cpp-source")
    parser.add_argument("--header-name")
    parser.add_argument("--include", action="append", default=[])
    parser.add_argument("--export-macro", default="")
    parser.add_argument("--service-header")
    parser.add_argument("--service-source")
    parser.add_argument("--service-header-name")
    parser.add_argument("--csharp")
    parser.add_argument("--csharp-service")
    parser.add_argument("--table")
    parser.add_argument("--table-include", action="append", default=[])
    args = parser.parse_args()

    schema = Schema()
    try:
        for path in args.schema:
            schema.read(path)
        schema.check()
    except (SchemaError, OSError) as e:
        sys.exit("generate_proxies.py: %s" % e)

    emit = set(args.emit) if args.emit else None
    if args.cpp_header:
        if not (args.cpp_source and args.header_name):
            sys.exit("generate_proxies.py: --cpp-header needs --cpp-source and --header-name")
        write_cpp(schema, emit, args.cpp_header, args.cpp_source, args.header_name, args.include, args.export_macro)
    if args.service_header:
        if not (args.service_source and args.service_header_name and args.header_name and schema.service):
            sys.exit("generate_proxies.py: --service-header needs --service-source, --service-header-name, "
                     "--header-name and a schema with a service")
        write_service(schema, args.service_header, args.service_source, args.service_header_name,
                      args.header_name, args.export_macro)
    if args.csharp:
        write_csharp(schema, args.csharp)
    if args.csharp_service:
        if not schema.service:
            sys.exit("generate_proxies.py: --csharp-service needs a schema with a service")
        write_csharp_service(schema, args.csharp_service)
    if args.table:
        write_table(schema, args.table, args.table_include)


if __name__ == "__main__":
    main()
