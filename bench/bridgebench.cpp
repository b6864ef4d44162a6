// The companion library's cost over the .NET work it starts, on the stand-in
// SDK: a text property set through a generated proxy, and a whole CIS_GetHID
// round trip (records in, the service call, the answer's record out), each
// against the same work written by hand with Mono's embedding API.

#include "bench/ratioreporter.h"

#include "bridge/cisexports.h"
#include "bridge/clrhost.h"
#include "bridge/proxies/sdkproxies.h"

#include <benchmark/benchmark.h>

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/threads.h>

#include <string>

namespace {

// A national code: the kind of short text the e-health calls set most.
const std::u16string typed = u"0012345678";

// Times only the generated proxy's setter: the object is made once, then each iteration sets the
// same ten UTF-16 units. The read back after the loop makes a setter that silently did nothing end
// as an error instead of as a fast result.
void text_set_proxy(benchmark::State& state) {
    const auto text = kv::TDO_CODED_TEXT::Create();
    for (auto _ : state)
        text->Set_Coded_string(typed);
    if (text->Get_Coded_string() != typed)
        state.SkipWithError("the proxy did not set the text");
}

// What a small C program embedding Mono would write: the setter found once,
// then per set a managed string and one invoke.
void text_set_embedding(benchmark::State& state) {
    // The embedding calls assume a runtime already exists, since main loads the SDK assembly
    // before any benchmark runs; attaching puts the benchmark's thread in the root domain.
    MonoDomain* domain = mono_get_root_domain();
    mono_thread_attach(domain);
    // A missing assembly or class ends this benchmark with an error instead of passing a null
    // class on to mono_object_new.
    MonoAssembly* assembly = mono_domain_assembly_open(domain, KV_STANDIN_SDK);
    MonoClass* klass =
        assembly ? mono_class_from_name(mono_assembly_get_image(assembly), "SDK.DataModel", "DO_CODED_TEXT") : nullptr;
    if (!klass) {
        state.SkipWithError("the stand-in SDK's DO_CODED_TEXT was not found");
        return;
    }
    // mono_object_new only allocates; mono_runtime_object_init then runs the parameterless
    // constructor, as new would in C#.
    MonoObject* object = mono_object_new(domain, klass);
    mono_runtime_object_init(object);
    // Only a raw pointer on the C++ stack refers to the object, so a pinned GC handle keeps it
    // alive and unmoved for the whole loop; it is freed after the loop.
    const uint32_t pin = mono_gchandle_new(object, true);
    // The setter is looked up once, outside the timed loop, so the lookup is not part of any set.
    MonoMethod* setter = mono_property_get_set_method(mono_class_get_property_from_name(klass, "Coded_string"));
    MonoObject* failure = nullptr;
    for (auto _ : state) {
        // A fresh managed string for every set, built from the UTF-16 text and its length in
        // units, 10 here.
        MonoString* value =
            mono_string_new_utf16(domain, reinterpret_cast<const mono_unichar2*>(typed.data()), int32_t(typed.size()));
        void* args[] = {value};
        // failure receives any exception the setter throws; a non-null value ends the run.
        mono_runtime_invoke(setter, object, args, &failure);
        if (failure) {
            state.SkipWithError("the setter raised");
            break;
        }
    }
    mono_gchandle_free(pin);
}

// Frees the four texts an answer record holds and nulls each one, so the record holds no pointer
// to freed text when the next call fills it.
void release(kv::RDO_IDENTIFIER& record) {
    for (KvText* text : {&record.Assigner, &record.ID, &record.Issuer, &record.Type_}) {
        kvTextRelease(*text);
        *text = nullptr;
    }
}

// The national code of a seeded person of the stand-in, a provider, an insurer and an inquiry.
const std::u16string nationalCode = u"0012345678";
// Both round-trip benchmarks send these same values, so the export and the hand-written call get
// identical input.
const std::u16string providerId = u"P-100", providerType = u"Clinic", insurerCode = u"1", inquiryId = u"Q-1";

void gethid_export(benchmark::State& state) {
    void* service = nullptr;
    // A non-null text returned by CIS_Load is an error message and is released before skipping.
    if (KvText failure = CIS_Load(&service)) {
        kvTextRelease(failure);
        state.SkipWithError("CIS_Load failed");
        return;
    }
    // Value-initialised, so the fields not set here (the provider's Assigner and Issuer) stay
    // null.
    kv::RDO_IDENTIFIER provider{};
    provider.ID = kvTextCreate(providerId);
    provider.Type_ = kvTextCreate(providerType);
    kv::RDO_CODED_TEXT insurer{};
    insurer.Coded_string = kvTextCreate(insurerCode);
    KvText code = kvTextCreate(nationalCode), inquiry = kvTextCreate(inquiryId);
    kv::RDO_IDENTIFIER answer{};
    // Each answer's texts are released inside the loop, so memory does not grow with the iteration
    // count, and freeing them is part of the timed round trip.
    for (auto _ : state) {
        if (KvText failure = CIS_GetHID(service, code, &provider, &insurer, inquiry, nullptr, &answer)) {
            kvTextRelease(failure);
            state.SkipWithError("CIS_GetHID failed");
            break;
        }
        benchmark::DoNotOptimize(answer.ID);
        release(answer);
    }
    // The inputs live across every iteration and are released only after it, then the service
    // handle is unloaded through its address.
    for (KvText text : {provider.ID, provider.Type_, insurer.Coded_string, code, inquiry})
        kvTextRelease(text);
    CIS_Unload(&service);
}

// Finds the property by name, then returns its set or get method.
MonoMethod* accessorOf(MonoClass* klass, const char* property, bool setter) {
    MonoProperty* p = mono_class_get_property_from_name(klass, property);
    return setter ? mono_property_get_set_method(p) : mono_property_get_get_method(p);
}

MonoString* managed(MonoDomain* domain, const std::u16string& text) {
    return mono_string_new_utf16(domain, reinterpret_cast<const mono_unichar2*>(text.data()), int32_t(text.size()));
}

// A null result maps to an empty text; otherwise the string's UTF-16 units are copied out,
// mono_string_length of them.
std::u16string unmanaged(MonoObject* string) {
    if (!string)
        return {};
    auto* s = reinterpret_cast<MonoString*>(string);
    return std::u16string(reinterpret_cast<const char16_t*>(mono_string_chars(s)), size_t(mono_string_length(s)));
}

// The same call by hand: the two value objects made and filled, the method
// found once, the answer's four texts read back.
void gethid_embedding(benchmark::State& state) {
    MonoDomain* domain = mono_get_root_domain();
    mono_thread_attach(domain);
    MonoAssembly* assembly = mono_domain_assembly_open(domain, KV_STANDIN_SDK);
    MonoImage* image = assembly ? mono_assembly_get_image(assembly) : nullptr;
    MonoClass* serviceClass = image ? mono_class_from_name(image, "SDK", "Service") : nullptr;
    MonoClass* identifierClass = image ? mono_class_from_name(image, "SDK.DataModel", "DO_IDENTIFIER") : nullptr;
    MonoClass* codedClass = image ? mono_class_from_name(image, "SDK.DataModel", "DO_CODED_TEXT") : nullptr;
    if (!serviceClass || !identifierClass || !codedClass) {
        state.SkipWithError("the stand-in SDK's classes were not found");
        return;
    }
    MonoMethod* getHid = nullptr;
    void* iterator = nullptr;
    // Walks every method of Service and keeps one named GetHID with five parameters whose first is
    // a string, the shape the args array below is built for; the params iterator yields the first
    // parameter's type.
    while (MonoMethod* m = mono_class_get_methods(serviceClass, &iterator)) {
        MonoMethodSignature* signature = mono_method_signature(m);
        void* params = nullptr;
        if (std::string_view(mono_method_get_name(m)) == "GetHID" && mono_signature_get_param_count(signature) == 5 &&
            mono_type_get_type(mono_signature_get_params(signature, &params)) == MONO_TYPE_STRING)
            getHid = m;
    }
    MonoObject* service = mono_object_new(domain, serviceClass);
    mono_runtime_object_init(service);
    const uint32_t pin = mono_gchandle_new(service, true);
    MonoMethod* setId = accessorOf(identifierClass, "ID", true);
    // The managed property is named Type, while the C++ record's field is Type_.
    MonoMethod* setType = accessorOf(identifierClass, "Type", true);
    MonoMethod* setCode = accessorOf(codedClass, "Coded_string", true);
    // The four getters read Assigner, ID, Issuer and Type, the same four texts release frees on
    // the export side, so both sides bring back the same answer.
    MonoMethod* getters[] = {accessorOf(identifierClass, "Assigner", false), accessorOf(identifierClass, "ID", false),
                             accessorOf(identifierClass, "Issuer", false), accessorOf(identifierClass, "Type", false)};
    // Returns false when the setter threw; in the && chain below the first failure skips the
    // remaining sets and leaves ok false.
    auto set = [&](MonoObject* object, MonoMethod* setter, const std::u16string& text) {
        void* args[] = {managed(domain, text)};
        MonoObject* failure = nullptr;
        mono_runtime_invoke(setter, object, args, &failure);
        return failure == nullptr;
    };
    std::u16string read[4];
    for (auto _ : state) {
        // The two value objects are made and filled anew each iteration, so every round trip pays
        // for building its inputs as the export side does from its records.
        MonoObject* provider = mono_object_new(domain, identifierClass);
        mono_runtime_object_init(provider);
        MonoObject* insurer = mono_object_new(domain, codedClass);
        mono_runtime_object_init(insurer);
        bool ok = set(provider, setId, providerId) && set(provider, setType, providerType) &&
                  set(insurer, setCode, insurerCode);
        // National code, provider, insurer and inquiry, then null for the fifth parameter,
        // matching the null the export call passes.
        void* args[] = {managed(domain, nationalCode), provider, insurer, managed(domain, inquiryId), nullptr};
        MonoObject* failure = nullptr;
        // GetHID is not invoked once a set has failed; a null answer or an exception ends the run.
        MonoObject* answer = ok ? mono_runtime_invoke(getHid, service, args, &failure) : nullptr;
        if (!answer || failure) {
            state.SkipWithError("GetHID failed");
            break;
        }
        for (int i = 0; i < 4; ++i)
            read[i] = unmanaged(mono_runtime_invoke(getters[i], answer, nullptr, &failure));
        benchmark::DoNotOptimize(read);
    }
    mono_gchandle_free(pin);
}

BENCHMARK(text_set_proxy)->Unit(benchmark::kNanosecond)->MinWarmUpTime(0.3)->Repetitions(7);
BENCHMARK(text_set_embedding)->Unit(benchmark::kNanosecond)->MinWarmUpTime(0.3)->Repetitions(7);
BENCHMARK(gethid_export)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.3)->Repetitions(7);
BENCHMARK(gethid_embedding)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.3)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    kv::ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    kv::ClrHost::loadSdkAssembly();
    // Each ratio sets the library's time against the hand-written one named after it, with a goal
    // of at most 2.0.
    return kv::bench::runBenchmarksWithRatios(
        argc, argv,
        {kv::bench::timeRatio("bridge/text_set_embedding", "text_set_proxy", "text_set_embedding", "<= 2.0"),
         kv::bench::timeRatio("bridge/gethid_embedding", "gethid_export", "gethid_embedding", "<= 2.0")});
}
