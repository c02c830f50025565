// Error reports: each tells its reporter first, then reaches the container's
// error-dialog manager with the reporter as the receiver of the answer.

#include "Application/Main/Element/ErrorBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"

namespace Application::Main::Element::error_base_test {
namespace {

struct Log {
  std::vector<std::string> events;
};

class Reporter : public ErrorBase {
 public:
  Reporter(TalmereElementContainer* container, Log& log) : ErrorBase(container), log_(log) {}
  void OnErrorShown(std::uint32_t code) override { log_.events.push_back("shown " + std::to_string(code)); }

 private:
  Log& log_;
};

class RecordingSink : public ErrorReportSink {
 public:
  explicit RecordingSink(Log& log) : log_(log) {}
  void Post(const ErrorReport& report) override {
    log_.events.push_back("posted " + std::to_string(report.code));
    reports.push_back(report);
  }
  std::vector<ErrorReport> reports;

 private:
  Log& log_;
};

TEST(ErrorBaseTest, ReportsTellTheReporterFirstAndCarryTheirParameters) {
  Misc::SystemConfig config;
  TalmereElementContainer container(nullptr, config, nullptr);
  Log log;
  Reporter reporter(&container, log);
  reporter.ShowError(1);  // no manager yet: dropped
  RecordingSink sink(log);
  container.SetErrorReportSink(&sink);
  reporter.ShowError(10);
  reporter.ShowErrorWithText(11, Yorb::Misc::Utf8String("file.exe"));
  reporter.ShowErrorWithNumber(12, -4);
  reporter.ShowErrorWithParameters(13, {Yorb::Misc::Utf8String("a"), Yorb::Misc::Utf8String("b")});
  reporter.ShowErrorWithCodes(14, ErrorBase::Codes{7, 8, 9});
  EXPECT_EQ((std::vector<std::string>{"shown 1", "shown 10", "posted 10", "shown 11", "posted 11", "shown 12",
                                      "posted 12", "shown 13", "posted 13", "shown 14", "posted 14"}),
            log.events);
  ASSERT_EQ(5u, sink.reports.size());
  for (const ErrorReport& report : sink.reports) EXPECT_EQ(&reporter, report.receiver);
  EXPECT_EQ(ErrorReport::Kind::kText, sink.reports[1].kind);
  EXPECT_EQ(std::string("file.exe"), sink.reports[1].text.GetBuffer());
  EXPECT_EQ(-4, sink.reports[2].number);
  EXPECT_EQ(2u, sink.reports[3].parameters.size());
  EXPECT_EQ((ErrorBase::Codes{7, 8, 9}), sink.reports[4].codes);
}

}  // namespace
}  // namespace Application::Main::Element::error_base_test
