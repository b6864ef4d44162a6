// The stand-in of the SDK's service class, with the few methods whose types are the basic data
// types. Its answers are made from its arguments, so that a test can tell what arrived.
using System;
using SDK.DataModel;

namespace SDK
{
    public class Service
    {
        public static string VersionInfo()
        {
            return "Stand-in SDK 1.0";
        }

        public string GetTerminologyValue(string Terminology, string Code)
        {
            return Terminology + "/" + Code;
        }

        public DO_CODED_TEXT VerifyHIDStatus(DO_IDENTIFIER HID, string NationalCode)
        {
            if (HID == null)
                throw new ArgumentNullException("HID");
            return new DO_CODED_TEXT { Value = "national:" + NationalCode, Coded_string = HID.ID };
        }

        public DO_CODED_TEXT VerifyHIDStatus(DO_IDENTIFIER HID, DO_IDENTIFIER PersonID)
        {
            if (HID == null)
                throw new ArgumentNullException("HID");
            return new DO_CODED_TEXT { Value = "person:" + (PersonID == null ? "none" : PersonID.ID), Coded_string = HID.ID };
        }

        public bool ValidateCode(DO_CODED_TEXT CodedText)
        {
            return CodedText != null && !string.IsNullOrEmpty(CodedText.Coded_string);
        }

        public int HIDUsedCount(DO_IDENTIFIER HID)
        {
            return HID == null || HID.ID == null ? 0 : HID.ID.Length;
        }

        // One coded text per letter of the terminology's name; none for an unknown terminology.
        public DO_CODED_TEXT[] SearchTerminology(string Terminology, DO_DATE_TIME FromDate)
        {
            if (Terminology == "unknown")
                return null;
            var codes = new DO_CODED_TEXT[Terminology.Length];
            for (int i = 0; i < codes.Length; ++i)
                codes[i] = new DO_CODED_TEXT { Coded_string = Terminology[i].ToString(), Terminology_id = Terminology };
            return codes;
        }

        public string[] GetTerminologies(DO_DATE_TIME FromDate)
        {
            if (FromDate == null)
                return null;
            return new[] { "ICD10", null, "LOINC" };
        }
    }
}
