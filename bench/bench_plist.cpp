// layer: kel_foundation
// Reading and writing a property list of about 1 MB in each form, and
// saving a settings dictionary of about 12 MB as XML the way the game saves
// its settings (gPlist::SaveXml under the caller's element, then the
// document to text), each beside libplist on the same data; the median
// ratios are printed at the end.
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/data/PlistCodec.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using KEL::gAny;
using KEL::gAnyArray;
using KEL::gAnyData;
using KEL::gAnyDict;
using KEL::KCPlistCodec;

namespace {

// 1,048,576 bytes; the large size below is twelve times that, 12,582,912.
constexpr size_t kTargetSize = size_t{1} << 20;
constexpr size_t kLargeSize = size_t{12} << 20;

// A settings-like tree: n records of text, numbers, flags, data and lists.
gAny MakeTree(int records)
{
    // The content depends only on the record number, so equal counts give equal trees on every
    // run.
    gAnyDict root;
    for (int i = 0; i < records; ++i) {
        gAnyArray scores;
        // Mixes negative and positive numbers: record 2 holds -3926, -2926 and so on up to 3074.
        for (int j = 0; j < 8; ++j)
            scores.push_back(gAny(int32_t{i * 37 + j * 1000 - 4000}));
        gAnyDict record{
            {"name", gAny("player record number " + std::to_string(i))},
            {"level", gAny(int32_t{i % 300})},
            {"money", gAny(int32_t{i * 12345})},
            {"ratio", gAny(i / 7.0)},
            {"active", gAny(i % 3 == 0)},
            {"blob", gAny(gAnyData(32, static_cast<uint8_t>(i)))},
            {"scores", gAny(std::move(scores))},
        };
        // Adding 100000 keeps the keys the same length: record 7 becomes record_100007.
        root["record_" + std::to_string(100000 + i)] = gAny(std::move(record));
    }
    return gAny(std::move(root));
}

// Builds a whole pugixml document and then prints it, so a benchmark that times this call pays for
// both steps as well as for the string.
std::string ToXml(const gAny& tree)
{
    pugi::xml_document document;
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    KCPlistCodec::WriteXmlValue(plist, tree);
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

// The copy into a string gives this the same return type as ToXml, so either can be passed to
// TreeOfSize. The write benchmark calls WriteBinary directly and does not pay for the copy.
std::string ToBinary(const gAny& tree)
{
    const std::vector<uint8_t> bytes = KCPlistCodec::WriteBinary(tree);
    return std::string(bytes.begin(), bytes.end());
}

// The fewest records whose form reaches the size.
template <class Form>
gAny TreeOfSize(Form form, size_t size = kTargetSize)
{
    // Doubles until the form is large enough, then bisects between the last two counts. If 1,000
    // records were needed, it would stop at 1024 and search between 512 and 1024. This relies on
    // the size growing with the record count.
    int records = 16;
    while (form(MakeTree(records)).size() < size)
        records *= 2;
    int low = records / 2, high = records;
    // The tree of high records reaches the size throughout, so when low and high are neighbours,
    // high is the answer.
    while (low + 1 < high) {
        const int mid = (low + high) / 2;
        (form(MakeTree(mid)).size() < size ? low : high) = mid;
    }
    return MakeTree(high);
}

// Initializers run in declaration order, so each tree must stay above the text made from it. The
// two trees are sized separately, so that each form comes to about 1 MB by its own measure.
struct Data {
    gAny xmlTree = TreeOfSize(ToXml);
    gAny binaryTree = TreeOfSize(ToBinary);
    std::string xml = ToXml(xmlTree);
    std::string binary = ToBinary(binaryTree);
};

// Built once, on the first call. Main makes that call before the run, so no benchmark includes the
// sizing search in its time.
const Data& Shared()
{
    static const Data data;
    return data;
}

// Collects a saved document's text in one buffer grown with realloc, as
// libplist grows its own output buffer, so that both sides pay the same for
// the memory the text lands in.
class BufferWriter : public pugi::xml_writer {
public:
    BufferWriter() = default;
    // The writer owns a raw buffer, and a copy would free it a second time.
    BufferWriter(const BufferWriter&) = delete;
    BufferWriter& operator=(const BufferWriter&) = delete;
    ~BufferWriter() override { std::free(data_); }

    void write(const void* data, size_t size) override
    {
        // The size never exceeds the capacity, so the subtraction cannot wrap. With 90 of 100
        // bytes used, a write of 30 grows the buffer to 200; the first write allocates just what
        // it needs.
        if (size > capacity_ - size_) {
            const size_t capacity = std::max(2 * capacity_, size_ + size);
            // Kept in a separate pointer because a failed realloc leaves the old block allocated;
            // data_ still holds it for the destructor to free.
            char* grown = static_cast<char*>(std::realloc(data_, capacity));
            if (!grown)
                throw std::bad_alloc();
            data_ = grown;
            capacity_ = capacity;
        }
        std::memcpy(data_ + size_, data, size);
        size_ += size;
    }
    size_t Size() const { return size_; }
    std::string Text() const { return std::string(data_, size_); }

private:
    // Null until the first write, where realloc acts as malloc.
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// A whole settings document, as the game saves one: the dictionary under
// the document's element, tab-indented.
void SaveDocument(const KEL::gPlist& settings, BufferWriter& writer)
{
    pugi::xml_document document;
    settings.SaveXml(document.append_child("plist"));
    document.save(writer, "\t");
}

// Goes through the same save path as the timed 12 MB benchmark, so the tree is sized by the very
// text that benchmark produces.
std::string SaveTree(const gAny& tree)
{
    BufferWriter writer;
    SaveDocument(KEL::gPlist(tree.Get<gAnyDict>()), writer);
    return writer.Text();
}

// Built on first use: only the 12 MB cases need it.
struct LargeData {
    // Must stay above the text, which is saved from these entries.
    KEL::gPlist settings{TreeOfSize(SaveTree, kLargeSize).Get<gAnyDict>()};
    std::string xml = SaveTree(gAny(settings.GetEntries()));
};

// The first call is slow, since the search saves many trial trees. Both 12 MB benchmarks call it
// ahead of their timed loops.
const LargeData& Large()
{
    static const LargeData data;
    return data;
}

// The caller owns the tree and releases it with plist_free. It stays null when libplist cannot
// read the bytes.
plist_t LibplistTree(const std::string& bytes, bool binary)
{
    plist_t tree = nullptr;
    if (binary)
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
    else
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
    return tree;
}

// Throughput is worked out from the bytes of all iterations together, so this is called after the
// loop with the size of one pass.
void SetBytes(benchmark::State& state, size_t size)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["size_kB"] = static_cast<double>(size) / 1024.0;
}

void Kel_ReadXml(benchmark::State& state)
{
    const std::string& xml = Shared().xml;
    for (auto _ : state) {
        // Declared inside the loop so that freeing the dictionary is timed too, as plist_free is
        // on the libplist side.
        gAnyDict dict;
        KCPlistCodec::Read(xml.data(), xml.size(), dict);
        benchmark::DoNotOptimize(dict);
    }
    SetBytes(state, xml.size());
}

void Libplist_FromXml(benchmark::State& state)
{
    const std::string& xml = Shared().xml;
    for (auto _ : state) {
        plist_t tree = LibplistTree(xml, false);
        if (!tree)
            state.SkipWithError("libplist cannot read the XML");
        plist_free(tree);
    }
    SetBytes(state, xml.size());
}

void Kel_ReadBinary(benchmark::State& state)
{
    const std::string& binary = Shared().binary;
    for (auto _ : state) {
        gAnyDict dict;
        // The same call as for XML: Read is not told which form the bytes are in.
        KCPlistCodec::Read(binary.data(), binary.size(), dict);
        benchmark::DoNotOptimize(dict);
    }
    SetBytes(state, binary.size());
}

void Libplist_FromBin(benchmark::State& state)
{
    const std::string& binary = Shared().binary;
    for (auto _ : state) {
        plist_t tree = LibplistTree(binary, true);
        if (!tree)
            state.SkipWithError("libplist cannot read the binary form");
        plist_free(tree);
    }
    SetBytes(state, binary.size());
}

// Times the document build, the printing and the copy out of the stream; the tree itself is made
// beforehand.
void Kel_WriteXml(benchmark::State& state)
{
    const gAny& tree = Shared().xmlTree;
    for (auto _ : state)
        benchmark::DoNotOptimize(ToXml(tree));
    SetBytes(state, Shared().xml.size());
}

void Libplist_ToXml(benchmark::State& state)
{
    // Parsed once outside the loop, so only the writing and the release of its output are timed.
    plist_t tree = LibplistTree(Shared().xml, false);
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_xml(tree, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_xml_free(out);
    }
    plist_free(tree);
    SetBytes(state, Shared().xml.size());
}

void Kel_WriteBinary(benchmark::State& state)
{
    const gAny& tree = Shared().binaryTree;
    for (auto _ : state)
        benchmark::DoNotOptimize(KCPlistCodec::WriteBinary(tree));
    // Both binary writers report the size of our own form, so their throughput figures rest on the
    // same byte count.
    SetBytes(state, Shared().binary.size());
}

void Libplist_ToBin(benchmark::State& state)
{
    // Starts from the bytes our writer made, so both sides hold the same data.
    plist_t tree = LibplistTree(Shared().binary, true);
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_bin(tree, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_bin_free(out);
    }
    plist_free(tree);
    SetBytes(state, Shared().binary.size());
}

void Kel_SaveXml12MB(benchmark::State& state)
{
    const KEL::gPlist& settings = Large().settings;
    for (auto _ : state) {
        // A fresh writer each pass makes growing and freeing the buffer part of the time, matching
        // the output libplist allocates and frees on each pass.
        BufferWriter writer;
        SaveDocument(settings, writer);
        benchmark::DoNotOptimize(writer.Size());
    }
    SetBytes(state, Large().xml.size());
}

void Libplist_ToXml12MB(benchmark::State& state)
{
    // Reads the text our own save produced, which gives libplist the same settings to write.
    plist_t tree = LibplistTree(Large().xml, false);
    if (!tree)
        state.SkipWithError("libplist cannot read the XML");
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_xml(tree, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_xml_free(out);
    }
    plist_free(tree);
    SetBytes(state, Large().xml.size());
}

// The ratio divides times already scaled to the benchmark's unit, so both sides of a pair must use
// the same one. The function names are also the names main lists in its pairs.
BENCHMARK(Kel_ReadXml)->Unit(benchmark::kMillisecond);
BENCHMARK(Libplist_FromXml)->Unit(benchmark::kMillisecond);
BENCHMARK(Kel_ReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(Libplist_FromBin)->Unit(benchmark::kMillisecond);
BENCHMARK(Kel_WriteXml)->Unit(benchmark::kMillisecond);
BENCHMARK(Libplist_ToXml)->Unit(benchmark::kMillisecond);
BENCHMARK(Kel_WriteBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(Libplist_ToBin)->Unit(benchmark::kMillisecond);
BENCHMARK(Kel_SaveXml12MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Libplist_ToXml12MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Besides printing the sizes, this builds the shared data before any benchmark starts.
    std::printf("XML form %zu bytes, binary form %zu bytes\n", Shared().xml.size(), Shared().binary.size());
    // A pair is looked up by name after the run; if either side was filtered out, its line is left
    // out. The times compared are wall times, as the CPU switch is not set here.
    return KelBench::Run(argc, argv,
                         {{"Kel_ReadXml", "Libplist_FromXml"},
                          {"Kel_ReadBinary", "Libplist_FromBin"},
                          {"Kel_WriteXml", "Libplist_ToXml"},
                          {"Kel_WriteBinary", "Libplist_ToBin"},
                          {"Kel_SaveXml12MB", "Libplist_ToXml12MB"}});
}
