#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A listening socket on 127.0.0.1 with a port the system chose; -1 on failure.
int ListenOnLoopback(quint16* port);

// A fake FTP server for reply framing: it sends each chunk as its own TCP segment and answers
// each command line with the next scripted reply, whatever the command was. What the client
// sent is kept for the test to compare. Past the script it answers only QUIT.
struct ScriptedExchange {
    std::string expect; // for the reader of the test; not enforced
    std::vector<std::string> reply; // chunks
};

class ScriptedFtpServer {
public:
    struct Options {
        std::vector<std::string> greeting;
        std::vector<ScriptedExchange> script;
        bool closeAtEnd = false; // else stay silent until the client goes
        int chunkGapMs = 30;
    };

    explicit ScriptedFtpServer(Options options);
    ~ScriptedFtpServer();
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    quint16 port() const { return m_port; }
    std::vector<std::string> received() const;

private:
    void run();
    bool readLine(int connection, std::string* line);
    void sendChunks(int connection, const std::vector<std::string>& chunks);

    Options m_options;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::string m_buffered;
    std::thread m_thread;
};
