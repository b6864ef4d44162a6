// The companion library's cost over the .NET work it starts: a text property
// set through a generated proxy against the same set written by hand with
// Mono's embedding API, both on one object of the stand-in SDK.

#include "bench/ratioreporter.h"

#include "bridge/clrhost.h"
#include "bridge/proxies/sdkproxies.h"

#include <benchmark/benchmark.h>

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <string>

namespace {

// A national code: the kind of short text the e-health calls set most.
const std::u16string typed = u"0012345678";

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
    MonoDomain* domain = mono_get_root_domain();
    mono_thread_attach(domain);
    MonoAssembly* assembly = mono_domain_assembly_open(domain, KV_STANDIN_SDK);
    MonoClass* klass =
        assembly ? mono_class_from_name(mono_assembly_get_image(assembly), "SDK.DataModel", "DO_CODED_TEXT") : nullptr;
    if (!klass) {
        state.SkipWithError("the stand-in SDK's DO_CODED_TEXT was not found");
        return;
    }
    MonoObject* object = mono_object_new(domain, klass);
    mono_runtime_object_init(object);
    const uint32_t pin = mono_gchandle_new(object, true);
    MonoMethod* setter = mono_property_get_set_method(mono_class_get_property_from_name(klass, "Coded_string"));
    MonoObject* failure = nullptr;
    for (auto _ : state) {
        MonoString* value =
            mono_string_new_utf16(domain, reinterpret_cast<const mono_unichar2*>(typed.data()), int32_t(typed.size()));
        void* args[] = {value};
        mono_runtime_invoke(setter, object, args, &failure);
        if (failure) {
            state.SkipWithError("the setter raised");
            break;
        }
    }
    mono_gchandle_free(pin);
}

BENCHMARK(text_set_proxy)->Unit(benchmark::kNanosecond)->MinWarmUpTime(0.3)->Repetitions(7);
BENCHMARK(text_set_embedding)->Unit(benchmark::kNanosecond)->MinWarmUpTime(0.3)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    kv::ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    kv::ClrHost::loadSdkAssembly();
    return kv::bench::runBenchmarksWithRatios(
        argc, argv, {kv::bench::timeRatio("bridge/text_set_embedding", "text_set_proxy", "text_set_embedding", "<= 2.0")});
}
