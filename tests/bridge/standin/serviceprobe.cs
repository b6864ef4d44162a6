// What the tests see of the calls that reach the stand-in service: each call's method name, its
// exact parameter type list as the runtime chose the overload, its arguments (the objects
// themselves and a text of their whole graph), and a way to make the next call throw or answer
// null.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using System.Text;
using System.Xml.Serialization;

namespace KvProbe
{
    public static class ServiceProbe
    {
        class Call
        {
            public string Signature;
            public object[] Arguments;
            public string Graph;
        }

        static readonly object gate = new object();
        static readonly List<Call> calls = new List<Call>();
        static string throwNext;
        static bool nullNext;

        public static void Clear()
        {
            lock (gate) {
                calls.Clear();
                throwNext = null;
                nullNext = false;
            }
        }

        public static int Count() { lock (gate) return calls.Count; }

        // "GetHID(System.String,SDK.DataModel.DO_IDENTIFIER,...)"; index -1 is the last call.
        public static string Signature(int index) { lock (gate) return At(index).Signature; }
        public static string Arguments(int index) { lock (gate) return At(index).Graph; }
        public static object Argument(int index, int position) { lock (gate) return At(index).Arguments[position]; }

        public static void ThrowOnNextCall(string message) { lock (gate) throwNext = message; }
        public static void AnswerNullOnNextCall() { lock (gate) nullNext = true; }

        // Records a call; true when it is to answer null. Throws when a test asked for it.
        public static bool Enter(MethodBase method, object[] arguments)
        {
            var call = new Call {
                Signature = method.Name + "(" + string.Join(",", method.GetParameters().Select(p => p.ParameterType.FullName)) + ")",
                Arguments = arguments,
                Graph = string.Join(", ", arguments.Select(a => Describe(a)))
            };
            string fail;
            bool answerNull;
            lock (gate) {
                calls.Add(call);
                fail = throwNext;
                answerNull = nullNext;
                throwNext = null;
                nullNext = false;
            }
            if (fail != null)
                throw new InvalidOperationException(fail);
            return answerNull;
        }

        static Call At(int index)
        {
            if (index < 0)
                index += calls.Count;
            return calls[index];
        }

        // The value and everything reachable from it: texts quoted, objects as Type{Property=value, ...}
        // with their non-null properties in name order, arrays and lists as [...].
        public static string Describe(object value)
        {
            var text = new StringBuilder();
            Describe(value, text, new HashSet<object>(ReferenceComparer.Instance));
            return text.ToString();
        }

        static void Describe(object value, StringBuilder text, HashSet<object> path)
        {
            if (value == null) {
                text.Append("null");
                return;
            }
            if (value is string) {
                text.Append('"').Append((string)value).Append('"');
                return;
            }
            if (value is bool) {
                text.Append((bool)value ? "true" : "false");
                return;
            }
            if (value is int || value is double) {
                text.Append(Convert.ToString(value, CultureInfo.InvariantCulture));
                return;
            }
            if (value is DateTime) {
                text.Append(((DateTime)value).ToString("yyyy-MM-ddTHH:mm:ss", CultureInfo.InvariantCulture));
                return;
            }
            if (value is byte[]) {
                text.Append("bytes[").Append(BitConverter.ToString((byte[])value)).Append(']');
                return;
            }
            if (value is XmlSerializerNamespaces) {
                text.Append("xmlns[").Append(string.Join(",", ((XmlSerializerNamespaces)value).ToArray()
                    .Select(n => n.Name + "=" + n.Namespace).OrderBy(s => s, StringComparer.Ordinal))).Append(']');
                return;
            }
            if (!path.Add(value)) {
                text.Append("@cycle");
                return;
            }
            if (value is IList) {
                text.Append('[');
                bool first = true;
                foreach (object item in (IList)value) {
                    if (!first)
                        text.Append(", ");
                    first = false;
                    Describe(item, text, path);
                }
                text.Append(']');
            } else {
                Type type = value.GetType();
                text.Append(type.Name).Append('{');
                bool first = true;
                foreach (PropertyInfo p in type.GetProperties(BindingFlags.Public | BindingFlags.Instance)
                             .Where(p => p.GetIndexParameters().Length == 0)
                             .OrderBy(p => p.Name, StringComparer.Ordinal)) {
                    object v = p.GetValue(value, null);
                    if (v == null)
                        continue;
                    if (!first)
                        text.Append(", ");
                    first = false;
                    text.Append(p.Name).Append('=');
                    Describe(v, text, path);
                }
                text.Append('}');
            }
            path.Remove(value);
        }

        class ReferenceComparer : IEqualityComparer<object>
        {
            public static readonly ReferenceComparer Instance = new ReferenceComparer();
            public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
            public int GetHashCode(object o) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o); }
        }
    }
}
