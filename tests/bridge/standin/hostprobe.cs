// Test-only types through which the host's own operations are checked.
using System;
using System.Collections.Generic;
using System.Globalization;
using SDK.DataModel;

namespace KvProbe
{
    public static class Calls
    {
        public static string Describe(int value) { return "Int32:" + value; }
        public static string Describe(double value) { return "Double:" + value.ToString("R", CultureInfo.InvariantCulture); }
        public static string Describe(string value) { return value == null ? "String:null" : "String:" + value; }
        public static string Describe(object value) { return value == null ? "Object:null" : "Object:" + value.GetType().FullName; }
        public static string Describe(DO_IDENTIFIER value) { return "DO_IDENTIFIER:" + (value == null ? "null" : value.ID); }

        public static int Length(string value) { return value == null ? -1 : value.Length; }

        public static int? Twice(int? value) { return value * 2; }

        public static DateTime Date(int year, int month, int day, int hour, int minute, int second)
        {
            return new DateTime(year, month, day, hour, minute, second);
        }
        public static double ToOle(DateTime value) { return value.ToOADate(); }
        public static string Iso(DateTime value) { return value.ToString("yyyy-MM-ddTHH:mm:ss", CultureInfo.InvariantCulture); }

        public static void Fail(string message) { throw new InvalidOperationException(message); }

        public static byte[] Bytes(int count)
        {
            var bytes = new byte[count];
            for (int i = 0; i < count; ++i)
                bytes[i] = (byte)(i * 3);
            return bytes;
        }
        public static int Sum(byte[] bytes)
        {
            int sum = 0;
            foreach (byte b in bytes)
                sum += b;
            return sum;
        }

        public static string[] Split(string text) { return text.Split(','); }
        public static string Join(string[] items) { return string.Join("|", items); }

        public static List<CredentialsVO> Credentials(int count)
        {
            var list = new List<CredentialsVO>();
            for (int i = 0; i < count; ++i)
                list.Add(new CredentialsVO { Credential = new DO_CODED_TEXT { Value = "credential " + i } });
            return list;
        }
    }

    public class Thrower
    {
        public Thrower() { throw new InvalidOperationException("The stand-in refuses to be made"); }
    }

    public abstract class Abstract
    {
    }

    public class NeedsArgument
    {
        public NeedsArgument(int value) { }
    }

    public class Faulty
    {
        public string Broken
        {
            get { throw new FormatException("A broken getter"); }
            set { throw new FormatException("A broken setter"); }
        }
        public string ReadOnly { get { return "fixed"; } }
        public string Guarded { get; private set; }
        public static string Shared { get; set; }
        private string Hidden { get; set; }
    }
}
