// A load on a running zimbal-server, on loopback, bounded in count and time: CLIENTS concurrent
// clients send SUBMISSIONS real records between them (each submission its own player, the records
// taken in turn from a folder of finished games), each submission followed by a read of the top
// 50. Prints the submissions verified per second and the p50/p99 latency of a submission and of
// top, and writes each acknowledged score ("player score" lines) to a file, so that a kill of the
// server during the load can be checked afterwards against what it said it kept.
//
//   leaderboard_load --port P --records DIR [--submissions 2000] [--clients 50] [--seconds 300]
//                    [--acknowledged FILE]
//   leaderboard_load --port P --check FILE     every acknowledged score still on the board?
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())))];
}

std::string PlayerId(int run, int submission)
{
    char id[33];
    std::snprintf(id, sizeof id, "%016x%016x", run, submission + 1);
    return id;
}

int Check(int port, const std::string& file)
{
    std::ifstream in(file);
    std::string player;
    long long score = 0;
    int checked = 0, lost = 0;
    httplib::Client client("127.0.0.1", port);
    while (in >> player >> score) {
        ++checked;
        auto res = client.Get(("/v1/boards/all/around/" + player + "?limit=1").c_str());
        const json body = res ? json::parse(res->body, nullptr, false) : json();
        if (!res || res->status != 200 || body["entries"].empty() || body["entries"][0]["score"] < score) {
            ++lost;
            std::cout << "lost: " << player << " " << score << "\n";
        }
    }
    std::cout << "acknowledged scores checked: " << checked << ", lost: " << lost << "\n";
    return lost == 0 && checked > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 0, submissions = 2000, clients = 50;
    double seconds = 300;
    std::string recordsDir, acknowledgedFile, checkFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--port")
            port = std::stoi(v);
        else if (a == "--records")
            recordsDir = v;
        else if (a == "--submissions")
            submissions = std::stoi(v);
        else if (a == "--clients")
            clients = std::stoi(v);
        else if (a == "--seconds")
            seconds = std::stod(v);
        else if (a == "--acknowledged")
            acknowledgedFile = v;
        else if (a == "--check")
            checkFile = v;
        else {
            std::cerr << "leaderboard_load: unknown option " << a << "\n";
            return 2;
        }
    }
    if (port <= 0) {
        std::cerr << "leaderboard_load: --port is needed\n";
        return 2;
    }
    if (!checkFile.empty()) return Check(port, checkFile);

    std::vector<std::string> records;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(recordsDir, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (text.str().find("\nresult ") != std::string::npos) records.push_back(text.str());
    }
    if (records.empty()) {
        std::cerr << "leaderboard_load: no finished game records in " << recordsDir << "\n";
        return 2;
    }
    std::sort(records.begin(), records.end());

    const int run = static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff);
    std::atomic<int> next{0}, verified{0}, refused{0}, failed{0};
    std::mutex mutex;
    std::vector<double> submitMs, topMs;
    std::vector<std::pair<std::string, long long>> acknowledged;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60, 0);
            std::vector<double> mySubmit, myTop;
            std::vector<std::pair<std::string, long long>> myAcknowledged;
            for (int i; (i = next++) < submissions && Clock::now() < deadline;) {
                // A player of its own for each submission, so that every acknowledged score is
                // looked up by itself afterwards.
                const std::string player = PlayerId(run, i);
                const json body{{"player", player},
                                {"name", "Load " + std::to_string(c + 1)},
                                {"record", records[size_t(i) % records.size()]}};
                auto t0 = Clock::now();
                auto res = client.Post("/v1/boards/all/scores", body.dump(), "application/json");
                auto t1 = Clock::now();
                if (!res) {
                    ++failed;
                    continue;
                }
                if (res->status == 200) {
                    ++verified;
                    mySubmit.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    myAcknowledged.emplace_back(player, json::parse(res->body)["score"].get<long long>());
                } else {
                    ++refused;
                    std::lock_guard lock(mutex);
                    std::cerr << "refused (" << res->status << "): " << res->body << "\n";
                }
                t0 = Clock::now();
                auto top = client.Get("/v1/boards/all/top?limit=50");
                t1 = Clock::now();
                if (top && top->status == 200)
                    myTop.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            std::lock_guard lock(mutex);
            submitMs.insert(submitMs.end(), mySubmit.begin(), mySubmit.end());
            topMs.insert(topMs.end(), myTop.begin(), myTop.end());
            acknowledged.insert(acknowledged.end(), myAcknowledged.begin(), myAcknowledged.end());
        });
    }
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    if (!acknowledged.empty() && !acknowledgedFile.empty()) {
        std::ofstream out(acknowledgedFile);
        // Each player's best acknowledged score is what the board must still show.
        std::sort(acknowledged.begin(), acknowledged.end());
        for (size_t i = 0; i < acknowledged.size(); ++i) {
            long long best = acknowledged[i].second;
            while (i + 1 < acknowledged.size() && acknowledged[i + 1].first == acknowledged[i].first)
                best = std::max(best, acknowledged[++i].second);
            out << acknowledged[i].first << " " << best << "\n";
        }
    }
    std::printf("submissions=%d clients=%d records=%zu verified=%d refused=%d failed=%d seconds=%.2f\n", submissions,
                clients, records.size(), verified.load(), refused.load(), failed.load(), elapsed);
    std::printf("verified_per_second=%.1f\n", double(verified) / elapsed);
    std::printf("submit_ms p50=%.1f p99=%.1f  top_ms p50=%.2f p99=%.2f (%zu tops)\n", Percentile(submitMs, 0.5),
                Percentile(submitMs, 0.99), Percentile(topMs, 0.5), Percentile(topMs, 0.99), topMs.size());
    return 0;
}
