// Intern-table look-ups: 10 million over 100,000 distinct names of 1 to 64 characters, many of them
// sharing suffixes, on one core. Prints nanoseconds per look-up, the best of three runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/base/intern.h"

namespace {

// CPU time of this thread: the figure is per core, whatever else the machine runs.
double cpuNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

constexpr int kNames = 100000;
constexpr int kLookups = 10000000;
constexpr size_t kMaxLength = 64;

std::vector<std::string> makeNames(std::mt19937& rng)
{
    const char* suffixes[] = {"",
                              "_isr",
                              "_handler",
                              "Init",
                              "_vector_table",
                              "_t",
                              "::operator()",
                              "_CONST_SECTION",
                              ".s43",
                              "_interrupt_service_routine_of_timer_a",
                              "__static_initialization_and_destruction_0",
                              "Buffer",
                              "_end"};
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
    std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
    std::uniform_int_distribution<size_t> suffix(0, std::size(suffixes) - 1);
    std::uniform_int_distribution<size_t> stemLength(1, 24);
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    while (names.size() < size_t(kNames)) {
        std::string name;
        for (size_t n = stemLength(rng); n; --n)
            name += letters[letter(rng)];
        name += suffixes[suffix(rng)];
        if (name.size() > kMaxLength)
            name.erase(0, name.size() - kMaxLength);  // keep the shared suffix
        if (seen.insert(name).second)
            names.push_back(name);
    }
    return names;
}

// One pass of look-ups as a reader meets them: the texts one after another in its buffer.
struct Stream {
    std::string text;
    std::vector<int> lengths;
    std::vector<int> which;  // index of the name, to check the entry
};

Stream makeStream(const std::vector<std::string>& names, const std::vector<int>& order)
{
    Stream s;
    for (int i : order) {
        s.text += names[size_t(i)];
        s.lengths.push_back(int(names[size_t(i)].size()));
        s.which.push_back(i);
    }
    return s;
}

// The timed loop, apart so that a profiler can be pointed at the look-ups alone.
[[gnu::noinline]] size_t lookups(const Stream& s, int rounds, int mode)
{
    size_t wrong = 0;
    for (int r = 0; r < rounds; ++r) {
        const char* p = s.text.data();
        for (size_t k = 0; k < s.lengths.size(); ++k) {
            wrong += internString(p, s.lengths[k], mode)->length != s.lengths[k];
            p += s.lengths[k];
        }
    }
    return wrong;
}

// Nanoseconds per look-up over `rounds` passes of the stream; counts wrong entries.
double run(const Stream& s, const std::vector<const InternedString*>& entries, int rounds, int mode, size_t& wrong)
{
    const double start = cpuNanoseconds();
    wrong += lookups(s, rounds, mode);
    const double end = cpuNanoseconds();
    // Every entry checked once more, outside the timing.
    const char* p = s.text.data();
    for (size_t k = 0; mode == kInternExact && k < s.lengths.size(); ++k) {
        wrong += internString(p, s.lengths[k], mode) != entries[size_t(s.which[k])];
        p += s.lengths[k];
    }
    return (end - start) / (double(rounds) * s.lengths.size());
}

// Latency of one dependent random read in a block of `bytes`: the floor for any look-up that misses
// the caches on this machine.
double memoryLatency(size_t bytes, std::mt19937& rng)
{
    const size_t n = bytes / sizeof(size_t);
    std::vector<size_t> order(n), next(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i = 0; i < n; ++i)
        next[order[i]] = order[(i + 1) % n];
    size_t at = 0;
    constexpr int kReads = 2000000;
    const double start = cpuNanoseconds();
    for (int i = 0; i < kReads; ++i)
        at = next[at];
    const double end = cpuNanoseconds();
    volatile size_t sink = at;
    (void)sink;
    return (end - start) / kReads;
}

}  // namespace

// Optional arguments, for profiling only: the passes over each stream (default 10, i.e. 10 million
// look-ups) and one scenario to run alone (zipf, uniform, hot, fold).
int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string only = argc > 2 ? argv[2] : "";
    const auto wanted = [&](const char* name) { return only.empty() || only == name; };

    std::mt19937 rng(12345);
    const std::vector<std::string> names = makeNames(rng);

    // Name frequencies as in source text: a few names very often, most rarely (Zipf, s = 1), the
    // popular ones spread over the list at random.
    constexpr int kPerRound = kLookups / 10;
    std::vector<double> cdf(kNames);
    double sum = 0;
    for (int r = 0; r < kNames; ++r)
        cdf[size_t(r)] = sum += 1.0 / (r + 1);
    std::vector<int> rankToName(kNames);
    for (int i = 0; i < kNames; ++i)
        rankToName[size_t(i)] = i;
    std::shuffle(rankToName.begin(), rankToName.end(), rng);
    std::uniform_real_distribution<double> u(0, sum);
    std::uniform_int_distribution<int> pick(0, kNames - 1);
    std::vector<int> zipf(kPerRound), uniform(kPerRound);
    for (int k = 0; k < kPerRound; ++k) {
        const auto it = std::lower_bound(cdf.begin(), cdf.end(), u(rng));
        zipf[size_t(k)] = rankToName[size_t(std::min<long>(it - cdf.begin(), kNames - 1))];
        uniform[size_t(k)] = pick(rng);
    }

    // The table is filled as a reader fills it: each name interned where the stream first meets it,
    // then the names the stream never uses, so all 100,000 are in the table.
    std::vector<const InternedString*> entries(kNames);
    std::vector<char> interned(kNames);
    const auto internOnce = [&](int i) {
        if (!interned[size_t(i)]) {
            interned[size_t(i)] = 1;
            const std::string& n = names[size_t(i)];
            entries[size_t(i)] = internString(n.data(), int(n.size()), kInternExact);
        }
    };
    for (int i : zipf)
        internOnce(i);
    for (int i = 0; i < kNames; ++i)
        internOnce(i);

    const Stream zipfStream = makeStream(names, zipf);
    const Stream uniformStream = makeStream(names, uniform);

    size_t wrong = 0;
    double ns = 0, uniformNs = 0, foldNs = 0, hotNs = 0;
    // The best of three runs: on a shared machine a neighbour's burst can double one run.
    if (wanted("zipf")) {
        ns = run(zipfStream, entries, rounds, kInternExact, wrong);
        for (int again = 0; again < 2; ++again)
            ns = std::min(ns, run(zipfStream, entries, rounds, kInternExact, wrong));
    }
    if (wanted("uniform"))
        uniformNs = run(uniformStream, entries, rounds, kInternExact, wrong);
    if (wanted("fold")) {
        // The first pass interns the lower-cased names; the timed ones only look them up.
        run(zipfStream, entries, 1, kInternLower, wrong);
        foldNs = run(zipfStream, entries, std::max(1, rounds / 10), kInternLower, wrong);
    }
    // A small set that stays in the caches: the cost of the look-up itself.
    if (wanted("hot")) {
        std::vector<int> hotOrder(kPerRound);
        for (int k = 0; k < kPerRound; ++k)
            hotOrder[size_t(k)] = zipf[size_t(k)] % 1000;
        hotNs = run(makeStream(names, hotOrder), entries, rounds, kInternExact, wrong);
    }
    if (!only.empty()) {
        std::printf("intern: %s: %.1f ns per look-up, %d passes\n", only.c_str(), ns + uniformNs + foldNs + hotNs,
                    rounds);
        return wrong ? 1 : 0;
    }
    const double latency = memoryLatency(8u << 20, rng);
    // For comparison: the standard library's hash set over the same names and stream.
    std::unordered_set<std::string_view> reference;
    for (const std::string& n : names)
        reference.insert(n);
    size_t found = 0;
    const double refStart = cpuNanoseconds();
    for (int r = 0; r < rounds; ++r) {
        const char* p = zipfStream.text.data();
        for (int length : zipfStream.lengths) {
            found += reference.count(std::string_view(p, size_t(length)));
            p += length;
        }
    }
    const double refNs = (cpuNanoseconds() - refStart) / (double(rounds) * kPerRound);
    wrong += found != size_t(rounds) * kPerRound;

    const InternStats s = internStats();
    std::printf(
        "intern: %d look-ups over %d names (1..%zu chars), source-like frequencies: %.1f ns per look-up"
        " (best of 3 runs; target <= 40)\n",
        rounds * kPerRound, kNames, kMaxLength, ns);
    std::printf("intern: the same with every name equally likely (memory-latency bound): %.1f ns per look-up\n",
                uniformNs);
    std::printf("intern: 1,000 names that stay in the caches: %.1f ns per look-up\n", hotNs);
    std::printf("intern: std::unordered_set<std::string_view> on the same stream: %.1f ns per look-up\n", refNs);
    std::printf("intern: this machine's random memory read (8 MB block): %.1f ns\n", latency);
    std::printf("intern: folding look-ups (lower case, working copy): %.1f ns each\n", foldNs);
    std::printf("intern: %ld entries, %ld buckets, longest chain %ld, %ld pool blocks\n", s.entries, s.buckets,
                s.longestChain, s.poolBlocks);
    if (wrong) {
        std::printf("intern: %zu look-ups gave the wrong entry\n", wrong);
        return 1;
    }
    std::printf("intern: target %s on this machine\n", ns <= 40.0 ? "met" : "NOT met");
    return 0;
}
