// The stand-in of the SDK's service class: deterministic, in memory, one store per service object.
// The generated methods (servicemethods.cs) record each call with the probe and answer through the
// Answer_ methods here.
//
// - The save methods check a message with a few fixed rules, keep it and answer with identifiers;
//   SepasValidator answers every verdict field.
// - Health identifiers are issued, verified, updated and eliminated; persons, insurance inquiries
//   and look-ups come from seeded data.
// - Coverage, reimbursement and laboratory results are made from the bills and prescriptions kept.
// - Scheduling and appointments keep a small book.
// - National code 0000000000 makes a method throw, 9999999999 makes it answer null.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using SDK.DataModel;

namespace SDK
{
    public partial class Service
    {
        public const string ThrowingNationalCode = "0000000000";
        public const string NullNationalCode = "9999999999";

        static T Call<T>(MethodBase method, object[] arguments, Func<T> answer)
        {
            if (KvProbe.ServiceProbe.Enter(method, arguments))
                return default(T);
            return answer();
        }

        // --- Seeded data -----------------------------------------------------------------------

        class Seed
        {
            public string NationalCode, FirstName, LastName, FatherName, Gender, Insurer;
            public int BirthYear;
        }

        static readonly Seed[] persons = {
            new Seed { NationalCode = "0012345678", FirstName = "علی", LastName = "رضایی", FatherName = "حسن", Gender = "M", BirthYear = 1360, Insurer = "1" },
            new Seed { NationalCode = "0098765432", FirstName = "زهرا", LastName = "محمدی", FatherName = "مهدی", Gender = "F", BirthYear = 1372, Insurer = "2" },
            new Seed { NationalCode = "1234567890", FirstName = "مریم", LastName = "کریمی‌نژاد", FatherName = "رضا", Gender = "F", BirthYear = 1355, Insurer = "1" },
        };

        static Seed Person(string nationalCode)
        {
            Check(nationalCode);
            return persons.FirstOrDefault(p => p.NationalCode == nationalCode);
        }

        // The fixed national codes that fail or answer nothing.
        static bool Check(string nationalCode)
        {
            if (nationalCode == ThrowingNationalCode)
                throw new InvalidOperationException("سرویس ملی این کد را نپذیرفت: " + nationalCode);
            return nationalCode == NullNationalCode;
        }

        static DO_CODED_TEXT Code(string code, string terminology, string value)
        {
            return new DO_CODED_TEXT { Coded_string = code, Terminology_id = terminology, Value = value };
        }

        static DO_QUANTITY Amount(double magnitude)
        {
            return new DO_QUANTITY { Magnitude = magnitude, Unit = "IRR" };
        }

        static DO_DATE Date(int year, int month, int day)
        {
            return new DO_DATE { Year = year, Month = month, Day = day, ISOString = string.Format("{0:D4}-{1:D2}-{2:D2}", year, month, day) };
        }

        // --- What one service object keeps --------------------------------------------------------

        class Hid
        {
            public string ID, NationalCode, Kind;
            public bool Eliminated;
            public DO_CODED_TEXT Insurer;
        }

        class Saved
        {
            public string Kind, MessageUID, NationalCode;
            public object Message;
        }

        readonly Dictionary<string, Hid> hids = new Dictionary<string, Hid>();
        readonly List<Saved> saved = new List<Saved>();
        readonly Dictionary<string, object> referrals = new Dictionary<string, object>();
        readonly Dictionary<string, PatientBillMessageVO> claims = new Dictionary<string, PatientBillMessageVO>();
        readonly Dictionary<string, ScheduleBlockVO> blocks = new Dictionary<string, ScheduleBlockVO>();
        readonly Dictionary<string, PersonAppointmentVO> appointments = new Dictionary<string, PersonAppointmentVO>();
        readonly Dictionary<string, DO_CODED_TEXT> appointmentStatus = new Dictionary<string, DO_CODED_TEXT>();
        readonly List<string> removedBlocks = new List<string>();
        readonly List<string> removedAppointments = new List<string>();
        int serial;

        string Next(string prefix) { return prefix + "-" + (++serial).ToString("D4"); }

        // --- Version ---------------------------------------------------------------------------

        static string Answer_VersionInfo() { return "Stand-in SDK 1.0"; }
        static string Answer_GetFullVersion() { return "Stand-in SDK 1.0.4.2"; }
        static string Answer_GetSDKType() { return "StandIn"; }
        static int Answer_GetCertificateExpiryDay() { return 365; }

        // --- Saving messages -----------------------------------------------------------------------

        // The fixed rules: a message with its header, its patient's ten-digit national code and its
        // composition. The first rule broken, or null.
        static string Problem(object message)
        {
            if (message == null)
                return "پیام خالی است";
            Type type = message.GetType();
            if (type.GetProperty("MsgID") == null || type.GetProperty("Composition") == null)
                return "نوع پیام شناخته نیست: " + type.FullName;
            if (type.GetProperty("MsgID").GetValue(message, null) == null)
                return "MsgID is missing";
            var person = type.GetProperty("Person").GetValue(message, null) as PersonInfoVO;
            if (person == null)
                return "Person is missing";
            if (person.NationalCode == null || person.NationalCode.Length != 10 || !person.NationalCode.All(char.IsDigit))
                return "NationalCode must have ten digits";
            if (type.GetProperty("Composition").GetValue(message, null) == null)
                return "Composition is missing";
            return null;
        }

        ResultVO Save(string kind, object message)
        {
            if (message == null)
                throw new ArgumentNullException(kind + "Message");
            string problem = Problem(message);
            if (problem != null)
                return new ResultVO { ErrorMessage = problem };
            var header = (MessageIdentifierVO)message.GetType().GetProperty("MsgID").GetValue(message, null);
            var person = (PersonInfoVO)message.GetType().GetProperty("Person").GetValue(message, null);
            if (Check(person.NationalCode))
                return null;
            var entry = new Saved { Kind = kind, MessageUID = Next("MSG"), NationalCode = person.NationalCode, Message = message };
            saved.Add(entry);
            return new ResultVO {
                MessageUID = entry.MessageUID,
                CompositionUID = header.CompositionUID ?? Next("CMP"),
                patientUID = header.PatientUID ?? "PAT-" + person.NationalCode
            };
        }

        ResultVO Answer_SaveDeathCertificate(DeathCertificateMessageVO m) { return Save("DeathCertificate", m); }
        ResultVO Answer_SaveDentalCase(DentalCareMessageVO m) { return Save("DentalCare", m); }
        ResultVO Answer_SaveLaboratoryPrescriptions(LaboratoryPrescriptionsMessageVO m) { return Save("LaboratoryPrescriptions", m); }
        ResultVO Answer_SaveMedicalImagingPrescriptions(ImagingPrescriptionsMessageVO m) { return Save("ImagingPrescriptions", m); }
        ResultVO Answer_SaveMedicationPrescription(MedicationPrescriptionsMessageVO m) { return Save("MedicationPrescriptions", m); }
        ResultVO Answer_SavePatientBill(PatientBillMessageVO m) { return Save("PatientBill", m); }

        ValidationResultVO Answer_SepasValidator(object message, DO_CODED_TEXT validationType)
        {
            string problem = Problem(message);
            return new ValidationResultVO {
                ErrorCategoryCritical = problem == null ? "0" : "1",
                ErrorCategorySource = "StandIn",
                ErrorCategoryType = problem == null ? "None" : "Structure",
                ErrorDescription = problem == null ? "پیام معتبر است" : "پیام نامعتبر است",
                ErrorMessage = problem ?? "OK",
                ErrorSolution = problem == null ? "-" : "پیام را کامل کنید",
                MessageID = message == null ? "null" : message.GetType().Name + "#" + (++serial).ToString("D4"),
                NormalizedErrorMessage = (problem ?? "OK").ToUpperInvariant()
            };
        }

        // --- Referral and feedback ---------------------------------------------------------------------

        ResultVO Answer_ReferPatientRecord(ReferralCaseMessageVO m)
        {
            ResultVO result = Save("ReferralCase", m);
            if (result == null || result.ErrorMessage != null)
                return result;
            DO_IDENTIFIER id = m.Composition.ReferralID;
            string key = id != null && id.ID != null ? id.ID : result.MessageUID;
            referrals[key] = Copy(m);
            return result;
        }

        ReferralCaseMessageVO Answer_GetReferralPatientRecord(DO_IDENTIFIER ReferralID)
        {
            if (ReferralID == null)
                throw new ArgumentNullException("ReferralID");
            object found;
            return referrals.TryGetValue(ReferralID.ID ?? "", out found) ? (ReferralCaseMessageVO)Copy(found) : null;
        }

        ResultVO Answer_SendFeedbackPatientRecord(ReferralFeedbackMessageVO m) { return Save("ReferralFeedback", m); }

        ReferralFeedbackMessageVO Answer_GetFeedbackPatienRecord(DO_IDENTIFIER HID)
        {
            Saved found = SavedFor("ReferralFeedback", HID);
            return found == null ? null : (ReferralFeedbackMessageVO)Copy(found.Message);
        }

        // The last message of a kind kept for the person that the health identifier was issued for.
        Saved SavedFor(string kind, DO_IDENTIFIER hid)
        {
            Hid issued;
            if (hid == null || hid.ID == null || !hids.TryGetValue(hid.ID, out issued))
                return null;
            return saved.LastOrDefault(s => s.Kind == kind && s.NationalCode == issued.NationalCode);
        }

        // A copy of a value object and everything it holds, as the service would give back a
        // message it stored.
        static object Copy(object value)
        {
            if (value == null || value is string || value.GetType().IsValueType)
                return value;
            if (value is byte[])
                return ((byte[])value).Clone();
            if (value is System.Xml.Serialization.XmlSerializerNamespaces)
                return new System.Xml.Serialization.XmlSerializerNamespaces((System.Xml.Serialization.XmlSerializerNamespaces)value);
            Type type = value.GetType();
            if (type.IsArray) {
                var source = (Array)value;
                Array copy = Array.CreateInstance(type.GetElementType(), source.Length);
                for (int i = 0; i < source.Length; ++i)
                    copy.SetValue(Copy(source.GetValue(i)), i);
                return copy;
            }
            if (value is IList) {
                var copy = (IList)Activator.CreateInstance(type);
                foreach (object item in (IList)value)
                    copy.Add(Copy(item));
                return copy;
            }
            object made = Activator.CreateInstance(type);
            foreach (PropertyInfo p in type.GetProperties(BindingFlags.Public | BindingFlags.Instance))
                if (p.CanRead && p.CanWrite && p.GetIndexParameters().Length == 0)
                    p.SetValue(made, Copy(p.GetValue(value, null)), null);
            return made;
        }

        // --- Health identifiers -------------------------------------------------------------------

        DO_IDENTIFIER Issue(string nationalCode, string kind, DO_CODED_TEXT insurer)
        {
            if (Check(nationalCode))
                return null;
            if (Person(nationalCode) == null)
                throw new ArgumentException("شخصی با این کد ملی یافت نشد: " + nationalCode, "NationalCode");
            var hid = new Hid { ID = Next("HID"), NationalCode = nationalCode, Kind = kind, Insurer = insurer };
            hids[hid.ID] = hid;
            return new DO_IDENTIFIER { ID = hid.ID, Type = kind, Issuer = "StandIn", Assigner = insurer == null ? null : insurer.Coded_string };
        }

        static string CodeOf(DO_IDENTIFIER person)
        {
            if (person == null)
                throw new ArgumentNullException("PersonID");
            return person.ID;
        }

        DO_IDENTIFIER Answer_GetHID(string NationalCode, DO_IDENTIFIER HealthCareProvider, DO_CODED_TEXT Insurer, string InquiryID, DO_IDENTIFIER ReferralID)
        {
            return Issue(NationalCode, "HID", Insurer);
        }

        DO_IDENTIFIER Answer_GetHID(DO_IDENTIFIER PersonID, DO_IDENTIFIER HealthCareProvider, DO_CODED_TEXT Insurer, string InquiryID, DO_IDENTIFIER ReferralID)
        {
            return Issue(CodeOf(PersonID), "HID", Insurer);
        }

        DO_IDENTIFIER Answer_GetHIDurgent(string NationalCode, DO_IDENTIFIER HealthCareProvider, DO_CODED_TEXT Insurer, DO_IDENTIFIER ReferralID)
        {
            return Issue(NationalCode, "urgent", Insurer);
        }

        DO_IDENTIFIER Answer_GetHIDurgent(DO_IDENTIFIER PersonID, DO_IDENTIFIER HealthCareProvider, DO_CODED_TEXT Insurer, DO_IDENTIFIER ReferralID)
        {
            return Issue(CodeOf(PersonID), "urgent", Insurer);
        }

        Hid Known(DO_IDENTIFIER hid)
        {
            if (hid == null)
                throw new ArgumentNullException("HID");
            Hid found;
            return hid.ID != null && hids.TryGetValue(hid.ID, out found) ? found : null;
        }

        DO_CODED_TEXT Status(DO_IDENTIFIER hid, string nationalCode)
        {
            if (Check(nationalCode))
                return null;
            Hid found = Known(hid);
            if (found == null || found.NationalCode != nationalCode)
                return Code("0", "HIDStatus", "Unknown");
            return found.Eliminated ? Code("2", "HIDStatus", "Eliminated") : Code("1", "HIDStatus", "Valid");
        }

        DO_CODED_TEXT Answer_VerifyHIDStatus(DO_IDENTIFIER HID, string NationalCode) { return Status(HID, NationalCode); }
        DO_CODED_TEXT Answer_VerifyHIDStatus(DO_IDENTIFIER HID, DO_IDENTIFIER PersonID) { return Status(HID, CodeOf(PersonID)); }

        bool Eliminate(string nationalCode, DO_IDENTIFIER hid)
        {
            Check(nationalCode);
            Hid found = Known(hid);
            if (found == null || found.Eliminated || found.NationalCode != nationalCode)
                return false;
            found.Eliminated = true;
            return true;
        }

        bool Answer_EliminateHID(string NationalCode, DO_IDENTIFIER HID, DO_CODED_TEXT Reason, string Description) { return Eliminate(NationalCode, HID); }
        bool Answer_EliminateHID(DO_IDENTIFIER PersonID, DO_IDENTIFIER HID, DO_CODED_TEXT Reason, string Description) { return Eliminate(CodeOf(PersonID), HID); }

        bool Update(DO_IDENTIFIER hid, string nationalCode, DO_CODED_TEXT insurer)
        {
            Check(nationalCode);
            Hid found = Known(hid);
            if (found == null || found.Eliminated || found.NationalCode != nationalCode)
                return false;
            found.Insurer = insurer;
            return true;
        }

        bool Answer_UpdateHID(DO_IDENTIFIER HID, string nationalCode, DO_IDENTIFIER HealthCareProvider, DO_CODED_TEXT Insurer, DO_IDENTIFIER ReferralID) { return Update(HID, nationalCode, Insurer); }
        bool Answer_UpdateHID(DO_IDENTIFIER HID, DO_IDENTIFIER PersonID, DO_IDENTIFIER HealthCareProvider, DO_CODED_TEXT Insurer, DO_IDENTIFIER ReferralID) { return Update(HID, CodeOf(PersonID), Insurer); }

        // How many kept messages were sent for the person of the health identifier.
        int Answer_HIDUsedCount(DO_IDENTIFIER HID)
        {
            Hid found = Known(HID);
            return found == null ? 0 : saved.Count(s => s.NationalCode == found.NationalCode);
        }

        ReserveHIDlistVO Answer_GenerateBatchHID(DO_CODED_TEXT Insurer, int Count)
        {
            if (Count < 0 || Count > 100)
                throw new ArgumentOutOfRangeException("Count");
            var list = new DO_IDENTIFIER[Count];
            for (int i = 0; i < Count; ++i)
                list[i] = new DO_IDENTIFIER { ID = Next("RHID"), Type = "reserved", Assigner = Insurer == null ? null : Insurer.Coded_string };
            return new ReserveHIDlistVO { HID = list, ValidDate = Date(1403, 12, 29) };
        }

        HIDPathVO[] Answer_GetReferralPath(DO_IDENTIFIER HID)
        {
            Hid found = Known(HID);
            if (found == null)
                return null;
            return new[] { new HIDPathVO { HID = new DO_IDENTIFIER { ID = found.ID }, HCFID = new DO_IDENTIFIER { ID = "HCF-1" }, HCPID = new DO_IDENTIFIER { ID = "HCP-1" } } };
        }

        // --- Persons and insurance ------------------------------------------------------------------

        PersonVO Answer_GetPersonByBirth(string NationalCode, int BirthYear)
        {
            Seed p = Person(NationalCode);
            if (p == null || p.BirthYear != BirthYear)
                return null;
            return new PersonVO {
                NationalCode = p.NationalCode, FirstName = p.FirstName, LastName = p.LastName, Father_FirstName = p.FatherName,
                Gender = Code(p.Gender, "Gender", p.Gender == "M" ? "مرد" : "زن"), BirthDate = new DO_DATE { Year = p.BirthYear },
                DeathStatus = false
            };
        }

        InsuranceInquiryVO[] Inquire(string nationalCode)
        {
            if (Check(nationalCode))
                return null;
            Seed p = Person(nationalCode);
            if (p == null)
                return new InsuranceInquiryVO[0];
            return new[] {
                new InsuranceInquiryVO {
                    Nationalcode = p.NationalCode, FirstName = p.FirstName, LastName = p.LastName, InquiryID = Next("INQ"),
                    Insurer = Code(p.Insurer, "Insurer", p.Insurer == "1" ? "تأمین اجتماعی" : "سلامت"),
                    InsuranceNumber = new DO_IDENTIFIER { ID = "INS-" + p.NationalCode }, ExpirationDate = Date(1404, 6, 31),
                    ExtraProperties = new[] { new UndefinedDataVO { Element = Code("BirthYear", "Extra", null), Value = p.BirthYear.ToString() } }
                }
            };
        }

        InsuranceInquiryVO[] Answer_CallupInsurance(DO_IDENTIFIER PersonID, DO_IDENTIFIER ProviderID) { return Inquire(CodeOf(PersonID)); }
        InsuranceInquiryVO[] Answer_CallupInsurance(string NationalCode, DO_IDENTIFIER ProviderID) { return Inquire(NationalCode); }

        // --- Claims, coverage, reimbursement and laboratory results ------------------------------------

        static double Total(ServiceDetailsVO[] rows)
        {
            return rows == null ? 0 : rows.Where(r => r != null && r.TotalCharge != null).Sum(r => r.TotalCharge.Magnitude ?? 0);
        }

        HealthInsuranceClaimIdentifierVO Answer_SendHealthInsuranceClaim(PatientBillMessageVO PatientBill, DO_CODED_TEXT InquiryState)
        {
            string problem = Problem(PatientBill);
            if (problem != null)
                return new HealthInsuranceClaimIdentifierVO { ErrorMessage = problem };
            if (Check(PatientBill.Person.NationalCode))
                return null;
            string id = Next("CLM");
            claims[id] = PatientBill;
            saved.Add(new Saved { Kind = "PatientBill", MessageUID = id, NationalCode = PatientBill.Person.NationalCode, Message = PatientBill });
            return new HealthInsuranceClaimIdentifierVO { ID = id, DateTimeForResponse = new DateTime(2024, 3, 19, 10, 0, 0) };
        }

        // The basic insurer pays seven tenths of every row, the patient the rest.
        InsuranceCoverageVO Answer_GetHealthInsuranceClaimAnalysis(string ID)
        {
            PatientBillMessageVO bill;
            if (ID == null || !claims.TryGetValue(ID, out bill))
                return null;
            ServiceDetailsVO[] rows = bill.Composition.BillServices ?? new ServiceDetailsVO[0];
            double total = Total(rows);
            return new InsuranceCoverageVO {
                TrackingID = new DO_IDENTIFIER { ID = ID },
                InquiryState = Code("1", "InquiryState", "Done"),
                Services = rows.Where(r => r != null).Select(r => new CoverageServiceDetailsVO {
                    Service = r.Service, TotalCharge = r.TotalCharge, ServiceCount = r.ServiceCount,
                    BasicInsuranceContribution = Amount((r.TotalCharge == null ? 0 : r.TotalCharge.Magnitude ?? 0) * 0.7),
                    PatientContribution = Amount((r.TotalCharge == null ? 0 : r.TotalCharge.Magnitude ?? 0) * 0.3)
                }).ToArray(),
                CoverageSummary = new CoverageSummaryVO {
                    TotalCharge = Amount(total), TotalBasicInsuranceContribution = Amount(total * 0.7),
                    TotalPatientContribution = Amount(total * 0.3)
                }
            };
        }

        InsurerReimbursementMessageVO Answer_GetInsurerReimbursement(DO_IDENTIFIER HID)
        {
            Saved found = SavedFor("PatientBill", HID);
            if (found == null)
                return null;
            var bill = (PatientBillMessageVO)found.Message;
            ServiceDetailsVO[] rows = bill.Composition.BillServices ?? new ServiceDetailsVO[0];
            double total = Total(rows);
            return new InsurerReimbursementMessageVO {
                MsgID = (MessageIdentifierVO)Copy(bill.MsgID),
                Person = (PersonInfoVO)Copy(bill.Person),
                Composition = new InsurerReimbursementCompositionVO {
                    ReimbursementServices = rows.Where(r => r != null).Select(r => new ReimbursementServiceDetailsVO {
                        Service = r.Service, TotalCharge = r.TotalCharge, PKID = r.PKID,
                        BasicInsuranceContribution = Amount((r.TotalCharge == null ? 0 : r.TotalCharge.Magnitude ?? 0) * 0.7)
                    }).ToArray(),
                    ReimbursementSummary = new ReimbursementSummaryVO {
                        TotalCharge = Amount(total), TotalBasicInsuranceContribution = Amount(total * 0.7),
                        TotalPatientContribution = Amount(total * 0.3)
                    }
                }
            };
        }

        // One test result per order of the prescription kept for the person.
        LaboratoryResultMessageVO Answer_GetLaboratoryResult(DO_IDENTIFIER HID)
        {
            Saved found = SavedFor("LaboratoryPrescriptions", HID);
            if (found == null)
                return null;
            var prescription = (LaboratoryPrescriptionsMessageVO)found.Message;
            ServicePrescriptionsVO orders = prescription.Composition.ServicePrescriptions;
            ServicePrescriptionRowVO[] rows = orders == null || orders.Orders == null ? new ServicePrescriptionRowVO[0] : orders.Orders;
            return new LaboratoryResultMessageVO {
                MsgID = (MessageIdentifierVO)Copy(prescription.MsgID),
                Person = (PersonInfoVO)Copy(prescription.Person),
                Composition = new LaboratoryResultCompositionVO {
                    LabRequest = new LabRequestVO { SpecimenCode = found.MessageUID, Specimen = orders == null ? null : orders.Specimen },
                    LabResult = rows.Where(r => r != null).Select(r => new LabTestResultVO {
                        protocol = new LaboratoryProtocolVO { Method = r.Method, MethodDescription = r.Service == null ? null : r.Service.Value }
                    }).ToArray()
                }
            };
        }

        DO_IDENTIFIER[] Identifiers(string kind, string nationalCode)
        {
            if (Check(nationalCode))
                return null;
            return hids.Values.Where(h => h.NationalCode == nationalCode && !h.Eliminated &&
                                          saved.Any(s => s.Kind == kind && s.NationalCode == nationalCode))
                       .Select(h => new DO_IDENTIFIER { ID = h.ID, Type = kind }).ToArray();
        }

        DO_IDENTIFIER[] Answer_GetActiveInsurerReimbursementHIDByNationalCode(string NationalCode) { return Identifiers("PatientBill", NationalCode); }
        DO_IDENTIFIER[] Answer_GetActiveInsurerReimbursementHIDByPersonIdentifier(DO_IDENTIFIER PersonIdentifier) { return Identifiers("PatientBill", CodeOf(PersonIdentifier)); }
        DO_IDENTIFIER[] Answer_GetActiveLaboratoryPrescriptionIDByNationalCode(string NationalCode) { return Identifiers("LaboratoryPrescriptions", NationalCode); }
        DO_IDENTIFIER[] Answer_GetActiveLaboratoryPrescriptionIDByPersonIdentifier(DO_IDENTIFIER PersonIdentifier) { return Identifiers("LaboratoryPrescriptions", CodeOf(PersonIdentifier)); }
        DO_IDENTIFIER[] Answer_GetActiveReferralIDByNationalCode(string NationalCode) { return Identifiers("ReferralCase", NationalCode); }
        DO_IDENTIFIER[] Answer_GetActiveReferralIDByPersonIdentifier(DO_IDENTIFIER PersonIdentifier) { return Identifiers("ReferralCase", CodeOf(PersonIdentifier)); }

        // --- Look-ups ----------------------------------------------------------------------------

        HealthcareProviderVO Answer_GetHealthCareProviderInfo(DO_IDENTIFIER ProviderID)
        {
            if (ProviderID == null || ProviderID.ID != "MC-1234")
                return null;
            return new HealthcareProviderVO {
                Identifier = new DO_IDENTIFIER { ID = "MC-1234", Type = "MedicalCouncil" }, FirstName = "سارا", LastName = "احمدی",
                FullName = "دکتر سارا احمدی", Specialty = Code("12", "Specialty", "داخلی"),
                Credentials = new List<CredentialsVO> { new CredentialsVO { Credential = Code("MD", "Credential", "پزشک"), StartDate = Date(1390, 1, 1) } }
            };
        }

        DrugInfoVO Answer_GetDrugInfoByIRC(string DrugIRC)
        {
            if (DrugIRC != "IRC-100")
                return null;
            return new DrugInfoVO {
                IRC = Code(DrugIRC, "IRC", null), DrugGenericName = "Amoxicillin 500", FaFullTradeName = "آموکسی‌سیلین ۵۰۰",
                EnFullTradeName = "Amoxicillin 500 mg", ConsumerPrice = Amount(120000), DistributerPrice = Amount(100000)
            };
        }

        EquipmentInfoVO Answer_GetEquipmentInfoByIRC(string EquipmentIRC)
        {
            if (EquipmentIRC != "IRC-200")
                return null;
            return new EquipmentInfoVO { IRC = Code(EquipmentIRC, "IRC", null), FaFullTradeName = "سرنگ ۵ میلی‌لیتری", ProducerCountry = Code("IR", "Country", "ایران") };
        }

        string Answer_GetTerminologyValue(string Terminology, string Code) { return Terminology + "/" + Code; }

        bool Answer_ValidateCode(DO_CODED_TEXT CodedText) { return CodedText != null && !string.IsNullOrEmpty(CodedText.Coded_string); }

        // One coded text per letter of the terminology's name; none for an unknown terminology.
        DO_CODED_TEXT[] Answer_SearchTerminology(string Terminology, DO_DATE_TIME FromDate)
        {
            if (Terminology == "unknown")
                return null;
            var codes = new DO_CODED_TEXT[Terminology.Length];
            for (int i = 0; i < codes.Length; ++i)
                codes[i] = new DO_CODED_TEXT { Coded_string = Terminology[i].ToString(), Terminology_id = Terminology };
            return codes;
        }

        string[] Answer_GetTerminologies(DO_DATE_TIME FromDate)
        {
            if (FromDate == null)
                return null;
            return new[] { "ICD10", null, "LOINC" };
        }

        // --- Scheduling and appointments ------------------------------------------------------------

        string Answer_AddProviderScheduling(HealthcareProviderVO Provider, HealthOrganizationUnitVO HealthcareFacilityUnit, DO_DATE_TIME StartDateTime,
                                            int DurationPerPatient, int QueueNumber, DO_CODED_TEXT Service, DO_CODED_TEXT Quota, string LocalID,
                                            DO_DATE_TIME BookingStartDate, DO_DATE_TIME BookingExpiryDate)
        {
            if (Provider == null)
                throw new ArgumentNullException("Provider");
            if (DurationPerPatient <= 0)
                throw new ArgumentOutOfRangeException("DurationPerPatient");
            string id = Next("TQ");
            blocks[id] = new ScheduleBlockVO {
                TrackingQueueID = id, Provider = Provider, HealthcareFacillity = HealthcareFacilityUnit, DateTime = StartDateTime,
                Duration = DurationPerPatient, QueueNumber = QueueNumber.ToString(), Service = Service, Quota = Quota, LocalID = LocalID,
                BookingStartDate = BookingStartDate, BookingExpiryDate = BookingExpiryDate
            };
            return id;
        }

        static string IdOf(HealthcareProviderVO provider)
        {
            return provider == null || provider.Identifier == null ? null : provider.Identifier.ID;
        }

        ScheduleBlockVO[] BlocksOf(HealthcareProviderVO provider)
        {
            return blocks.Values.Where(b => provider == null || IdOf(b.Provider) == IdOf(provider)).Select(b => (ScheduleBlockVO)Copy(b)).ToArray();
        }

        ScheduleBlockVO[] Answer_GetProviderScheduling(HealthcareProviderVO Provider, HealthOrganizationUnitVO HealthcareFacilityUnit, DO_DATE_TIME StartDateTime, DO_DATE_TIME EndDateTime, DO_CODED_TEXT Service) { return BlocksOf(Provider); }
        ScheduleBlockVO[] Answer_GetProviderSchedulingByLocation(HealthcareProviderVO Provider, DO_DATE_TIME StartDateTime, DO_DATE_TIME EndDateTime, DO_CODED_TEXT Service, HighLevelAreaVO Location) { return BlocksOf(Provider); }
        ScheduleBlockVO[] Answer_GetNearProviderScheduling(DO_CODED_TEXT Specialty, DO_DATE_TIME StartDateTime, DO_DATE_TIME EndDateTime, DO_CODED_TEXT Service, double Latitude, double Longitude, DO_QUANTITY Distance) { return BlocksOf(null); }

        bool Answer_RemoveProviderScheduling(string TrackingQueueID, DO_CODED_TEXT Reason)
        {
            if (TrackingQueueID == null || !blocks.Remove(TrackingQueueID))
                return false;
            removedBlocks.Add(TrackingQueueID);
            return true;
        }

        string[] Answer_GetRemovedProviderSchedulingList(DO_IDENTIFIER HealthCareFacilityID, DO_DATE_TIME StartDateTime, DO_DATE_TIME EndDateTime) { return removedBlocks.ToArray(); }

        bool Answer_SetAppointment(PersonInfoVO Person, string TrackingQueueID, DO_IDENTIFIER HID, DO_CODED_TEXT AppointmentType, DO_QUANTITY Deposit)
        {
            if (Person == null)
                throw new ArgumentNullException("Person");
            Check(Person.NationalCode);
            ScheduleBlockVO block;
            if (TrackingQueueID == null || !blocks.TryGetValue(TrackingQueueID, out block) || appointments.ContainsKey(TrackingQueueID))
                return false;
            appointments[TrackingQueueID] = new PersonAppointmentVO {
                TrackingQeueID = TrackingQueueID, Person = Person, HID = HID, Provider = block.Provider,
                HealthcareFacillity = block.HealthcareFacillity, DateTime = block.DateTime, Duration = block.Duration, QueueNumber = block.QueueNumber
            };
            appointmentStatus[TrackingQueueID] = Code("1", "AppointmentStatus", "Booked");
            return true;
        }

        PersonAppointmentVO Answer_GetAppointmentByTQID(string TQID)
        {
            PersonAppointmentVO found;
            return TQID != null && appointments.TryGetValue(TQID, out found) ? (PersonAppointmentVO)Copy(found) : null;
        }

        PersonAppointmentVO[] Answer_GetAppointments(HealthOrganizationUnitVO HealthcareFacilityUnit, HealthcareProviderVO Provider, DO_DATE_TIME StartDateTime, DO_DATE_TIME EndDateTime, DO_CODED_TEXT Service)
        {
            return appointments.Values.Where(a => Provider == null || IdOf(a.Provider) == IdOf(Provider)).Select(a => (PersonAppointmentVO)Copy(a)).ToArray();
        }

        DO_CODED_TEXT Answer_GetAppointmentStatus(string TrackingQID)
        {
            DO_CODED_TEXT status;
            return TrackingQID != null && appointmentStatus.TryGetValue(TrackingQID, out status) ? (DO_CODED_TEXT)Copy(status) : null;
        }

        bool Answer_SetAppointmentStatus(string TrackingQueueID, DO_CODED_TEXT Status)
        {
            if (TrackingQueueID == null || !appointments.ContainsKey(TrackingQueueID) || Status == null)
                return false;
            appointmentStatus[TrackingQueueID] = (DO_CODED_TEXT)Copy(Status);
            return true;
        }

        bool Answer_RemoveAppointment(string TrackingQueueID, DO_IDENTIFIER PersonID, DO_CODED_TEXT Reason)
        {
            PersonAppointmentVO found;
            if (TrackingQueueID == null || !appointments.TryGetValue(TrackingQueueID, out found))
                return false;
            if (PersonID != null && found.Person != null && found.Person.NationalCode != PersonID.ID)
                return false;
            appointments.Remove(TrackingQueueID);
            appointmentStatus[TrackingQueueID] = Code("3", "AppointmentStatus", "Removed");
            removedAppointments.Add(TrackingQueueID);
            return true;
        }

        string[] Answer_GetRemovedAppointmentList(DO_DATE_TIME StartDateTime, DO_DATE_TIME EndDateTime) { return removedAppointments.ToArray(); }
    }
}
