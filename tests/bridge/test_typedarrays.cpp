#include "bridge/proxies/sdkproxies.h"
#include "tests/bridge/probeproxies.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

class TypedArraysTest : public StandInSdkTest {};

// Each call creates a new .NET object, so two calls with the same code give objects that
// identity-based searches treat as different.
IDO_CODED_TEXT codedText(const std::u16string& code) {
    const auto text = TDO_CODED_TEXT::Create();
    text->Set_Coded_string(code);
    return text;
}

// The codes of an array's elements, "-" for a null element.
std::u16string codes(const TDO_CODED_TEXTArray& array) {
    std::u16string all;
    // Reads each element through GetItem, so the string shows the .NET array at call time. For
    // example, elements a, null and c give "a-c".
    for (int32_t i = 0; i < array.GetLength_(); ++i) {
        const IDO_CODED_TEXT item = array.GetItem(i);
        all += item ? item->Get_Coded_string() : u"-";
    }
    return all;
}

// The inverse of codes: filled(u"ab-") makes a three-element array whose index 2 is null.
IDO_CODED_TEXTArray filled(const std::u16string& letters) {
    const auto array = TDO_CODED_TEXTArray::Create(int32_t(letters.size()));
    for (size_t i = 0; i < letters.size(); ++i)
        array->SetValue(letters[i] == u'-' ? nullptr : codedText(std::u16string(1, letters[i])), int32_t(i));
    return array;
}

// The failure report comes after call() inside the try, so a call that returns normally is
// reported. An exception of any other type escapes and fails the test.
void expectOutOfRange(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no range error";
    } catch (const EClrArgumentOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "Argument out of range");
    }
}

} // namespace

TEST_F(TypedArraysTest, NewArrayHoldsNullsAndChecksItsIndexes) {
    const auto array = TDO_CODED_TEXTArray::Create(3);
    EXPECT_EQ(array->GetDefaultInterface().typeName(), "SDK.DataModel.DO_CODED_TEXT[]");
    EXPECT_EQ(array->GetLength_(), 3);
    EXPECT_EQ(array->GetLongLength_(), 3);
    EXPECT_EQ(array->GetRank(), 1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(array->GetItem(i), nullptr);
    // 3 is one past the end of this three-element array, -1 is below it, and INT32_MAX checks that
    // a very large index is also rejected rather than read.
    for (int32_t bad : {3, -1, INT32_MAX}) {
        SCOPED_TRACE(bad);
        expectOutOfRange([&] { array->GetItem(bad); });
        expectOutOfRange([&] { array->GetValue(bad); });
    }

    const auto empty = TDO_IDENTIFIERArray::Create(0);
    EXPECT_EQ(empty->GetLength_(), 0);
    expectOutOfRange([&] { empty->GetItem(0); });
    // On an empty array First reports out of range instead of returning null, and Create refuses a
    // negative length in the same way.
    expectOutOfRange([&] { empty->First(); });
    expectOutOfRange([&] { TDO_IDENTIFIERArray::Create(-1); });
}

TEST_F(TypedArraysTest, StoringOutsideTheArrayChangesNothing) {
    const auto array = filled(u"abc");
    // Kept so the IndexOf check can show that the element at 1 is still the same object, not just
    // one with an equal code.
    const auto kept = array->GetItem(1);
    expectOutOfRange([&] { array->SetValue(codedText(u"x"), 3); });
    expectOutOfRange([&] { array->SetItem(-1, codedText(u"x")); });
    EXPECT_EQ(codes(*array), u"abc");
    EXPECT_EQ(array->IndexOf(kept), 1);
}

TEST_F(TypedArraysTest, SearchesCompareTheDotNetObjects) {
    const auto array = TDO_CODED_TEXTArray::Create(4);
    const auto p = codedText(u"p");
    array->SetItem(0, p);
    array->SetItem(2, p);
    EXPECT_EQ(array->IndexOf(p), 0);
    EXPECT_EQ(array->LastIndexOf(p), 2);
    EXPECT_TRUE(array->Contains(p));
    // A proxy read back is another proxy over the same object, and is found as well.
    EXPECT_EQ(array->IndexOf(array->GetItem(2)), 0);
    // An equal object is not the same object.
    EXPECT_EQ(array->IndexOf(codedText(u"p")), -1);
    EXPECT_FALSE(array->Contains(codedText(u"p")));
    // Null slots can be searched: slots 1 and 3 were never set, so they are the first and the last
    // null.
    EXPECT_EQ(array->IndexOf(nullptr), 1);
    EXPECT_EQ(array->LastIndexOf(nullptr), 3);
}

TEST_F(TypedArraysTest, ReadsGoToTheDotNetArrayEveryTime) {
    const auto array = filled(u"--");
    const auto p = codedText(u"p");
    array->SetItem(0, p);
    // The array holds a reference to p's object, so a change made through p shows in later reads.
    p->Set_Value(u"changed through p");
    EXPECT_EQ(array->GetItem(0)->Get_Value(), u"changed through p");
    // Each read builds a new proxy, so two reads of the same element are different pointers.
    EXPECT_NE(array->GetItem(0), array->GetItem(0));

    // Another party changes the .NET array: this proxy sees it at once.
    const auto other = TDO_CODED_TEXTArray::Create(array->GetDefaultInterface());
    other->SetItem(1, codedText(u"q"));
    // This write goes through the raw ClrObject and passes both proxies by, yet index 0 reads back
    // as r and index 1 keeps the q that the other proxy stored.
    array->GetDefaultInterface().arraySet(0, codedText(u"r")->Get_DefaultInterface());
    EXPECT_EQ(codes(*array), u"rq");
}

TEST_F(TypedArraysTest, AnExaminationKindReadsBackAsThePlainExamination) {
    const auto exams = TPhysicalExamVOArray::Create(2);
    const auto waist = TWaist_HipVO::Create();
    const auto date = TDO_DATE::Create();
    date->Set_Year(1403);
    waist->Set_ObservationDate(date);
    exams->SetItem(0, waist);
    exams->SetValue(TBloodPressureVO::Create(), 1);

    // The element was stored as a Waist_HipVO but comes back as the base exam proxy. Its .NET type
    // and fields stay readable through that proxy.
    const IPhysicalExamVO read = exams->GetItem(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TWaist_HipVO>(read), nullptr);
    EXPECT_EQ(read->GetType(), "SDK.DataModel.Waist_HipVO");
    EXPECT_EQ(read->Get_ObservationDate()->Get_Year(), 1403);
    EXPECT_EQ(exams->GetItem(1)->GetType(), "SDK.DataModel.BloodPressureVO");
    // IndexOf finds the element through the original subtype proxy because it compares underlying
    // objects, not proxies.
    EXPECT_EQ(exams->IndexOf(waist), 0);
}

TEST_F(TypedArraysTest, AnObjectOfAnotherClassIsATypeErrorNotANull) {
    const auto array = filled(u"ab");
    // Through the untyped base class the compiler accepts any object, so the element type can only
    // be checked at run time.
    TClrObjectArray& untyped = *array;
    EXPECT_THROW(untyped.SetItem(0, TDO_DATE::Create()), EClrInvalidCastException);
    // A proxy of the right class over an object of another type is refused as well.
    EXPECT_THROW(array->SetItem(1, TDO_CODED_TEXT::Create(TDO_DATE::Create()->Get_DefaultInterface())),
                 EClrInvalidCastException);
    // Both refused stores left the elements as they were.
    EXPECT_EQ(codes(*array), u"ab");

    // An array made for a kind takes that kind only.
    const auto pressures =
        TPhysicalExamVOArray::Create(ClrObject::createArray("SDK.DataModel.BloodPressureVO", 1));
    // The wrapped .NET array has a narrower element type than the proxy class. The array's own
    // type decides what is accepted, so a pulse is refused and a blood pressure is taken.
    EXPECT_THROW(pressures->SetItem(0, TPulseVO::Create()), EClrInvalidCastException);
    pressures->SetItem(0, TBloodPressureVO::Create());
    EXPECT_EQ(pressures->GetItem(0)->GetType(), "SDK.DataModel.BloodPressureVO");
}

TEST_F(TypedArraysTest, RemovingLeavesTheParentsArrayAsItWas) {
    const auto probe = TAccessorProbeVO::Create();
    probe->Set_Codes(filled(u"abc"));
    const IDO_CODED_TEXTArray read = probe->Get_Codes();
    const auto b = read->GetItem(1);

    // Remove returns the index it removed, 1 here, and the proxy now wraps a new two-element .NET
    // array. The parent still holds its own three-element array until the result is assigned back.
    EXPECT_EQ(read->Remove(b), 1);
    EXPECT_EQ(codes(*read), u"ac");
    EXPECT_EQ(codes(*probe->Get_Codes()), u"abc");
    EXPECT_FALSE(read->GetDefaultInterface().sameObject(probe->Get_Codes()->GetDefaultInterface()));

    probe->Set_Codes(read);
    EXPECT_EQ(codes(*probe->Get_Codes()), u"ac");
}

TEST_F(TypedArraysTest, RemovingWhatIsNotThereKeepsTheSameArray) {
    const auto probe = TAccessorProbeVO::Create();
    probe->Set_Codes(filled(u"ab"));
    const IDO_CODED_TEXTArray read = probe->Get_Codes();
    // An equal but distinct coded text is not found, so Remove returns -1 and the proxy keeps
    // wrapping the parent's array. A later store therefore reaches the parent.
    EXPECT_EQ(read->Remove(codedText(u"a")), -1);
    EXPECT_TRUE(read->GetDefaultInterface().sameObject(probe->Get_Codes()->GetDefaultInterface()));
    read->SetItem(0, codedText(u"z")); // still reaches the parent
    EXPECT_EQ(codes(*probe->Get_Codes()), u"zb");
}

TEST_F(TypedArraysTest, DeleteAndClearMakeNewArrays) {
    const auto probe = TAccessorProbeVO::Create();
    probe->Set_Codes(filled(u"abc"));
    const IDO_CODED_TEXTArray read = probe->Get_Codes();
    // Index 3 is out of range for three elements, and the failed Delete leaves all three elements
    // in place.
    expectOutOfRange([&] { read->Delete(3); });
    EXPECT_EQ(codes(*read), u"abc");
    read->Delete(0);
    EXPECT_EQ(codes(*read), u"bc");
    // Clear leaves a zero-length array that keeps its element type. Like Delete, it replaces only
    // the proxy's array, so the parent still reads "abc".
    read->Clear();
    EXPECT_EQ(read->GetLength_(), 0);
    EXPECT_EQ(read->ElementTypeName(), "SDK.DataModel.DO_CODED_TEXT");
    EXPECT_EQ(codes(*probe->Get_Codes()), u"abc");
}

TEST_F(TypedArraysTest, OrderingOperations) {
    const auto array = filled(u"ab-c");
    // First and Last return untyped objects, so each is rewrapped as a coded text to read its
    // code.
    EXPECT_EQ(TDO_CODED_TEXT::Create(array->First()->Get_DefaultInterface())->Get_Coded_string(), u"a");
    EXPECT_EQ(TDO_CODED_TEXT::Create(array->Last()->Get_DefaultInterface())->Get_Coded_string(), u"c");
    // Reverse works in place and moves the null too: a, b, null, c becomes c, null, b, a.
    array->Reverse();
    EXPECT_EQ(codes(*array), u"c-ba");

    // After Sort the null comes first. The order of the rest is not checked, only that
    // BinarySearch finds each element at its own index.
    array->Sort();
    EXPECT_EQ(array->GetItem(0), nullptr);
    for (int32_t i = 0; i < array->GetLength_(); ++i) {
        const auto item = array->GetItem(i);
        int32_t found = -1;
        EXPECT_TRUE(array->BinarySearch(item, found));
        EXPECT_EQ(found, i);
    }
    int32_t at = -1;
    EXPECT_FALSE(array->BinarySearch(codedText(u"x"), at));
    // For a missing key BinarySearch returns false and gives a position. The position is at least
    // 1 because the null at index 0 sorts before any object, and at most the length.
    EXPECT_GE(at, 1);
    EXPECT_LE(at, array->GetLength_());
}

TEST_F(TypedArraysTest, WrappingChecksWhatItWraps) {
    // The raw .NET array of a coded-text array, used to check what each Create overload accepts.
    const ClrObject net = filled(u"ab")->GetDefaultInterface();
    EXPECT_EQ(codes(*TDO_CODED_TEXTArray::Create(net)), u"ab");
    EXPECT_EQ(codes(*TDO_CODED_TEXTArray::Create(ClrValue(net))), u"ab");
    // Wrapping checks the element type and the kind of value. An array of coded texts is not an
    // identifier array, and a plain object or a string is a cast error. An empty value is a
    // null-argument error.
    EXPECT_THROW(TDO_IDENTIFIERArray::Create(net), EClrInvalidCastException);
    EXPECT_THROW(TDO_CODED_TEXTArray::Create(codedText(u"a")->Get_DefaultInterface()),
                 EClrInvalidCastException);
    EXPECT_THROW(TDO_CODED_TEXTArray::Create(ClrValue(u"text")), EClrInvalidCastException);
    EXPECT_THROW(TDO_CODED_TEXTArray::Create(ClrValue()), EClrArgumentNullException);
}

TEST_F(TypedArraysTest, ArraysAnsweredByTheService) {
    const ClrObject service = ClrObject::create("SDK.Service");
    // The parameter type names pick the overload. The date is passed as a variant next to the
    // plain string.
    const std::vector<std::string> types = {"System.String", "SDK.DataModel.DO_DATE_TIME"};
    const ClrValue found =
        service.invoke("SearchTerminology", types, {u"ICD", TDO_DATE_TIME::Create()->AsVariant()});
    // The answer is a .NET array whose joined codes read ICD and which has a third element
    // carrying the searched terminology id.
    const auto terms = TDO_CODED_TEXTArray::Create(found);
    EXPECT_EQ(codes(*terms), u"ICD");
    EXPECT_EQ(terms->GetItem(2)->Get_Terminology_id(), u"ICD");
    // An unknown terminology with an empty date gives a null value, not an empty array.
    EXPECT_TRUE(service.invoke("SearchTerminology", types, {u"unknown", ClrValue()}).isNull());
}
