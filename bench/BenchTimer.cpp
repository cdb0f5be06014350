// Times two commands as whole processes, in turn (A B A B ...) after one
// warm-up run of each, and prints their median wall times, the median of the
// ratios A/B run by run (so that a drift of the machine's speed cancels out),
// and each one's peak resident memory over a given size.
//
// Usage: bench_timer RUNS LABEL GOAL SIZE -- A [ARG...] -- B [ARG...]
//   GOAL: the ratio aimed at; SIZE: the bytes the peak memory is counted over
//   (the image). A run that exits with anything but 0 fails the whole call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TRun {
    double Seconds;
    double PeakBytes;
};

// Runs Argv with stdout and stderr to /dev/null; its wall time and peak
// resident memory. The child is forked from this small program, so the peak
// the kernel reports is the command's own.
TRun Run(const std::vector<char*>& Argv) {
    auto Start = std::chrono::steady_clock::now();
    pid_t Child = ::fork();
    if (Child == 0) {
        int Null = ::open("/dev/null", O_WRONLY);
        ::dup2(Null, 1);
        ::dup2(Null, 2);
        ::execv(Argv[0], Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    rusage Usage{};
    if (Child < 0 || ::wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) ||
        WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "bench_timer: %s failed (status %d)\n", Argv[0], Status);
        std::exit(1);
    }
    double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    return {Seconds, double(Usage.ru_maxrss) * 1024.0};
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 8 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr,
                     "usage: bench_timer RUNS LABEL GOAL SIZE -- A [ARG...] -- B [ARG...]\n");
        return 2;
    }
    int Runs = std::max(1, std::atoi(argv[1]));
    const char* Label = argv[2];
    double Goal = std::atof(argv[3]);
    double Size = std::atof(argv[4]);
    std::vector<char*> A, B;
    std::vector<char*>* Into = &A;
    for (int i = 6; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && Into == &A)
            Into = &B;
        else
            Into->push_back(argv[i]);
    }
    if (A.empty() || B.empty()) {
        std::fprintf(stderr, "bench_timer: two commands are needed\n");
        return 2;
    }
    A.push_back(nullptr);
    B.push_back(nullptr);
    Run(A);
    Run(B);
    std::vector<double> TimesA, TimesB, Ratios;
    double PeakA = 0, PeakB = 0;
    for (int i = 0; i < Runs; ++i) {
        TRun RunA = Run(A), RunB = Run(B);
        TimesA.push_back(RunA.Seconds);
        TimesB.push_back(RunB.Seconds);
        Ratios.push_back(RunA.Seconds / RunB.Seconds);
        PeakA = std::max(PeakA, RunA.PeakBytes);
        PeakB = std::max(PeakB, RunB.PeakBytes);
    }
    constexpr double MiB = 1024.0 * 1024.0;
    double Ratio = Median(Ratios);
    std::printf("%s, median of %d alternating runs:\n"
                "  romloom-cli %.1f ms, least work %.1f ms: ratio %.2f (goal at most %.1f)%s\n"
                "  peak memory: romloom-cli image %+.1f MiB, least work image %+.1f MiB\n",
                Label, Runs, Median(TimesA) * 1000, Median(TimesB) * 1000, Ratio, Goal,
                Ratio <= Goal ? "" : "  ** over the goal **", (PeakA - Size) / MiB,
                (PeakB - Size) / MiB);
    return 0;
}
