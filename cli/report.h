// Writes each evaluated line for a script: the result text on its own line
// and the messages about it apart, or one JSON object per line.
#pragma once

#include <string>
#include <string_view>

#include "calculator.h"
#include "messages.h"
#include "output.h"

enum class ReportFormat { Plain, Json };

struct ReportSettings {
    ReportFormat format = ReportFormat::Plain;
    bool quiet = false;   // no notes on standard error (JSON keeps them)
    bool strict = false;  // stop after the first line that fails or has a note
};

class Reporter {
public:
    // errors receives, each line beginning with where the line came from:
    // the note on a rejected input character (in both formats), and in plain
    // format the error message and the notes. It may be the same sink as
    // out, which keeps the two in order.
    Reporter(Calculator& calculator, ReportSettings settings, OutputSink& out, OutputSink& errors)
        : m_calculator(calculator), m_settings(settings), m_out(out), m_errors(errors) {}

    // Where the next lines come from; each Run counts one line.
    LineOrigin& Origin() { return m_origin; }

    // Evaluates one line and reports it; returns whether it ended in an error.
    bool Run(std::string_view line);

    // Whether the last line reported so far ended in an error (false before
    // the first): what the exit status follows.
    bool LastFailed() const { return m_bLastFailed; }
    // Whether strict reporting has stopped: no more lines are to be run.
    bool Stopped() const { return m_bStopped; }

    // Writes out what is pending, so that whoever waits for it has it before
    // more input is waited for.
    void Flush();

private:
    void WriteRejection(const latin1::Rejection& rejected);
    void WriteMessages(const LineResult& result);
    void WritePlain(const LineResult& result);
    void WriteJson(const LineResult& result);

    Calculator& m_calculator;
    ReportSettings m_settings;
    OutputSink& m_out;
    OutputSink& m_errors;
    LineOrigin m_origin;
    std::string m_sPrefix;
    bool m_bLastFailed = false;
    bool m_bStopped = false;
};
