/*
 * Checks how the remote config document is parsed, validated and registered. The document is a
 * JSON object whose _data array holds variables with a name, a type and a default written as text.
 * One test loads the document from the source tree, and the others feed hand-built texts to Parse
 * or point the registry at a folder without the document. A fault must name the document, the
 * entry and the field, and must leave the caller's config as it was.
 */
#include "game/services/QV_RemoteConfig.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using QuorvaneSDK::DATA_TYPE;
using QuorvaneSDK::QV_RemoteConfig;

// The arguments are pasted in without escaping, so a quote or backslash in one would break the
// JSON. The value is written as a JSON text even for numbers: Entry("n", "NUMBER", "-3") ends in
// "DefaultValue": "-3".
std::string Entry(const std::string& name, const std::string& type, const std::string& value) {
  return R"({"VariableName": ")" + name + R"(", "Type": ")" + type + R"(", "DefaultValue": ")" +
         value + R"("})";
}

// These two variables must be listed in a document for it to be accepted. They take indexes 0 and
// 1, so an entry appended by a test is the third one and its faults read _data[2].
const std::string REQUIRED =
    Entry("rating_popup", "BOOLEAN", "true") + ", " + Entry("rating_location", "NUMBER", "2");

TEST(QV_RemoteConfig, ShippedDocumentIsSoundAndRegisters) {
  const std::string assets = TestSupport::SourceDir() + "/assets";
  Engine::ResourceRegistry registry(assets);
  std::string error;
  ASSERT_TRUE(QV_RemoteConfig::Register(registry, error)) << error;
  const QV_RemoteConfig* config = registry.LoadData<QV_RemoteConfig>(QV_RemoteConfig::PATH);
  ASSERT_TRUE(config);
  // The order matters as well as the content, since the checks below go by index; the fatal size
  // check keeps those indexes in range.
  ASSERT_EQ(config->Data().size(), 3u);
  EXPECT_EQ(config->Data()[0].VariableName, "rating_popup");
  EXPECT_EQ(config->Data()[0].Type, DATA_TYPE::BOOLEAN);
  EXPECT_EQ(config->Data()[1].VariableName, "rating_location");
  EXPECT_EQ(config->Data()[1].Type, DATA_TYPE::NUMBER);
  EXPECT_EQ(config->Data()[1].DefaultValue, "2");
  EXPECT_EQ(config->Data()[2].VariableName, "mediation_enable_ad");
}

TEST(QV_RemoteConfig, MissingDocumentIsAFaultAndRegistersNothing) {
  // The scratch folder holds no document. The message gives the path relative to the registry's
  // root, so it does not depend on where the tests run.
  Engine::ResourceRegistry registry(TestSupport::ScratchDir("remote_config_missing"));
  std::string error;
  EXPECT_FALSE(QV_RemoteConfig::Register(registry, error));
  EXPECT_EQ(error, "RemoteConfig/RemoteConfigData.json: cannot be read");
}

TEST(QV_RemoteConfig, FaultsNameTheEntryAndTheField) {
  // Each text breaks one rule, so the expected fault is unambiguous. A NUMBER must be a whole
  // number that fits an int: "2.5" fails on the fraction, and 99999999999 is above the 32-bit
  // limit of 2147483647. The last three cases have well-formed entries and fail on the rules for
  // particular variables: a missing rating_popup, or a known variable of the wrong type.
  const struct {
    std::string text;
    std::string fault;
  } cases[] = {
      {"[]", "f.json: not a JSON object"},
      {R"({"data": []})", "f.json: unknown member \"data\""},
      {R"({"_data": {}})", "f.json: _data: expected an array of variables"},
      {R"({"_data": [)" + REQUIRED + R"(, 3]})", "f.json: _data[2]: expected an object"},
      {R"({"_data": [)" + REQUIRED + ", " + Entry("", "STRING", "x") + "]}",
       "f.json: _data[2]: VariableName: expected a non-empty text"},
      {R"({"_data": [)" + REQUIRED + ", " + Entry("a", "TEXT", "x") + "]}",
       "f.json: _data[2]: Type: expected one of NUMBER, BOOLEAN, STRING"},
      {R"({"_data": [)" + REQUIRED + ", " + Entry("a", "NUMBER", "2.5") + "]}",
       "f.json: _data[2]: DefaultValue: expected a decimal integer for a NUMBER"},
      {R"({"_data": [)" + REQUIRED + ", " + Entry("a", "NUMBER", "99999999999") + "]}",
       "f.json: _data[2]: DefaultValue: expected a decimal integer for a NUMBER"},
      {R"({"_data": [)" + REQUIRED + R"(, {"VariableName": "a", "Type": "STRING"}]})",
       "f.json: _data[2]: DefaultValue: expected a text"},
      {R"({"_data": [)" + REQUIRED + ", " + Entry("rating_popup", "BOOLEAN", "true") + "]}",
       "f.json: _data[2]: VariableName: \"rating_popup\" is listed twice"},
      {R"({"_data": [)" + REQUIRED + R"(, {"VariableName": "a", "Type": "STRING",
           "DefaultValue": "", "Default": ""}]})",
       "f.json: _data[2]: unknown member \"Default\""},
      {R"({"_data": [)" + Entry("rating_location", "NUMBER", "2") + "]}",
       "f.json: variable \"rating_popup\" is not listed"},
      {R"({"_data": [)" + Entry("rating_popup", "STRING", "true") + ", " +
           Entry("rating_location", "NUMBER", "2") + "]}",
       "f.json: variable \"rating_popup\": Type: expected BOOLEAN"},
      {R"({"_data": [)" + REQUIRED + ", " + Entry("mediation_enable_ad", "NUMBER", "1") + "]}",
       "f.json: variable \"mediation_enable_ad\": Type: expected BOOLEAN"},
  };
  for (const auto& c : cases) {
    QV_RemoteConfig config;
    // Filled beforehand so that a failed Parse which cleared or extended the list would show up in
    // the size check.
    config._data = {{"kept", DATA_TYPE::STRING, "x"}};
    std::string error;
    EXPECT_FALSE(QV_RemoteConfig::Parse("f.json", c.text, config, error)) << c.text;
    // A substring match, so the error may carry more text around the fault.
    EXPECT_NE(error.find(c.fault), std::string::npos) << error << "\n expected: " << c.fault;
    EXPECT_EQ(config.Data().size(), 1u);  // an unsound document changes nothing
  }
}

TEST(QV_RemoteConfig, NegativeDefaultsAndEmptyTextsAreSound) {
  // An empty default is accepted for a STRING, whereas leaving DefaultValue out is a fault. The
  // added entries follow the two required ones, hence indexes 2 and 3 and a total of 4.
  const std::string text = R"({"_data": [)" + REQUIRED + ", " + Entry("n", "NUMBER", "-3") + ", " +
                           Entry("s", "STRING", "") + "]}";
  QV_RemoteConfig config;
  std::string error;
  ASSERT_TRUE(QV_RemoteConfig::Parse("f.json", text, config, error)) << error;
  ASSERT_EQ(config.Data().size(), 4u);
  EXPECT_EQ(config.Data()[2].DefaultValue, "-3");
  EXPECT_EQ(config.Data()[3].Type, DATA_TYPE::STRING);
}

}  // namespace
