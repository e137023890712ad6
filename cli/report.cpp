#include "report.h"

#include "json.h"
#include "messages.h"

bool Reporter::Run(std::string_view line) {
    m_origin.NextLine();
    const LineResult result = m_calculator.Evaluate(line);
    if (result.rejected.kind != latin1::Rejection::Kind::None) WriteRejection(result.rejected);
    if (m_settings.format == ReportFormat::Json) {
        WriteJson(result);
    } else {
        WritePlain(result);
        WriteMessages(result);
    }
    m_bLastFailed = result.failed;
    const bool hasNotes = !result.notes.empty() || result.notesNotKept != 0;
    m_bStopped = m_settings.strict && (result.failed || hasNotes);
    return result.failed;
}

void Reporter::Flush() {
    m_out.Flush();
    m_errors.Flush();
}

// Written before the result, in both formats: it explains the "var "
// error with nothing visible after it.
void Reporter::WriteRejection(const latin1::Rejection& rejected) {
    m_sPrefix.clear();
    m_origin.AppendPrefix(m_sPrefix);
    AppendRejectionNote(m_errors.Buffer(), m_sPrefix, rejected);
    m_errors.FlushIfDue();
}

// The error message and the notes follow the result they are about.
void Reporter::WriteMessages(const LineResult& result) {
    const bool showNotes = !m_settings.quiet && (!result.notes.empty() || result.notesNotKept != 0);
    if (!result.failed && !showNotes) return;
    std::string& errors = m_errors.Buffer();
    if (result.failed) AppendErrorLine(errors, m_origin, m_calculator, result.message);
    if (showNotes) AppendNoteLines(errors, m_origin, m_calculator, result);
    m_errors.FlushIfDue();
}

void Reporter::WritePlain(const LineResult& result) {
    m_calculator.AppendText(m_out.Buffer(), result.text);
    m_out.Buffer().push_back('\n');
    m_out.FlushIfDue();
}

// The value is what the automation interface hands its clients for this
// text: the engine's own decimal reading of it.
void Reporter::WriteJson(const LineResult& result) {
    json::AppendLine(m_out.Buffer(), result.text, ReadDecimal(result.text), result.failed, result.message, result.notes,
                     result.notesNotKept);
    m_out.FlushIfDue();
}
