// A complete exchange over one connection, byte for byte: the replies, the
// received file and every log line.
#include <gtest/gtest.h>

#include "tests/server/exchange_fixture.h"

namespace server_testing {
namespace {

// Plays a whole exchange for agent Ivan1 through an in-memory channel and compares the result with
// exact expected values. SetUp leaves the office tables in the OUT folder, Run feeds every byte
// the handheld would send and returns the ended channel. The tests then read the replies from the
// channel, the received table from the IN folder, and the notices and log lines from host_. An
// exchange uses up the office files, so they must be put back before another Run.
class CompleteExchange : public ExchangeTest {
protected:
  void SetUp() override {
    MakeAgent("Ivan1");
    // Fields not listed are stored blank. The first row holds id 5, group 1, price 2.5000 and
    // quantity 10.0000, and is answered as 5·10·2.5: quantity before price, trailing zeros
    // dropped.
    PutOffice("Ivan1", "ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"5", "1", "2.5000", "10.0000"}},
                                                                  {{"6", "1", "3.0000", "0.0000"}}}));
    PutOffice("Ivan1", "CLIENT.DBF", OfficeDbf(kOfficeClient, {{{"7", "2", "1", "120.5000", "", "", "Ivanov"}}}));
  }

  std::unique_ptr<server::MemoryChannel> Run() {
    // SALEPAY·1 announces one row, whose ten values include two empty ones. WAITING then asks for
    // the office tables.
    return Session(Greeting("Ivan1") + A("SALEPAY·1\n41·7·25.12.2006··150.5··12·T·F·T\nWAITING\nBYE\n"));
  }
};

TEST_F(CompleteExchange, RepliesAndReceivedFile) {
  auto channel = Run();

  EXPECT_EQ(channel->Output(),
            A("OK\r\nARTICLE·2\r\n5·10·2.5\r\n6·0·3\r\nCLIENT·1\r\n7·120.5·Ivanov·1\r\nWAITING\r\n"));
  EXPECT_TRUE(channel->ClosedByServer());

  // The date 25.12.2006 is stored as 20061225, and 150.5 is filled to nine decimals.
  std::string record = LiveRecord({Right("41", 9), Right("7", 9), "20061225", Left("", 20), Right("150.500000000", 18),
                                   Left("", 250), Left("12", 10), "TFT"});
  std::string expected = testing_support::MakeDbf(
      {"SALEPAY_ID:N:9:0", "CLIENT_ID:N:9:0", "PAY_DATE:D:8:0", "TIMESTAMP:C:20:0", "PAYMENT:N:18:9",
       "REMARK:C:250:0", "NUMBER:C:10:0", "AUTO_PKO:L:1:0", "OLD_DATA:L:1:0", "REAL_NEW:L:1:0"},
      {record}, 0xC9);
  std::string actual = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
  // Must stop here on a mismatch: substr(1, 3) below would throw on an empty file.
  ASSERT_EQ(actual.size(), expected.size());
  expected.replace(1, 3, actual.substr(1, 3));  // the date of the last update is today's
  EXPECT_EQ(actual, expected);

  // PRICE.DBF was not put there at all; the other two were sent first.
  for (const char* office : {"ARTICLE.DBF", "CLIENT.DBF", "PRICE.DBF"})
    EXPECT_FALSE(platform::FileExists(OutFile("Ivan1", office))) << office;
  EXPECT_EQ(host_.balloons, std::vector<std::string>{"Прием данных от агента Ivan1"});
  EXPECT_EQ(host_.finished, std::vector<std::string>{"Ivan1"});
  EXPECT_EQ(host_.menus, (std::vector<std::string>{"Parameters off", "Connection on"}));
}

TEST_F(CompleteExchange, LogWithAndWithoutDetail) {
  const std::string ip = "IP: 127.0.0.1";
  const std::vector<std::string> always = {
      ip + " - Соединение установлено",
      ip + " - Агент Ivan1",
      ip + " - Прием таблицы SALEPAY: 1",
      ip + " - Отправка таблицы ARTICLE: 2",
      ip + " - Отправка таблицы CLIENT: 1",
      ip + " - Соединение корректно завершено",
      ip + " - Соединение завершено",
  };
  const std::vector<std::string> detailed = {
      ip + " - Соединение установлено",
      ip + " - Прием данных: 01FF05",
      ip + " - Пакет приветствия получен",
      ip + " - Длина имени агента: 5",
      ip + " - Агент Ivan1",
      ip + " - Поиск директория: " + work_ + "Ivan1",
      ip + " - Отправка данных: \"OK\"",
      ip + " - Поиск директория: " + work_ + "Ivan1" + sep + "IN",
      ip + " - Прием таблицы SALEPAY: 1",
      ip + " - Прием данных: 41·7·25.12.2006··150.5··12·T·F·T",
      ip + " - Запись таблицы успешно завершена",
      ip + " - Отправка таблицы ARTICLE: 2",
      " - " + ip + " - Отправка данных: 5·10·2.5",
      " - " + ip + " - Отправка данных: 6·0·3",
      ip + " - Отправка таблицы CLIENT: 1",
      " - " + ip + " - Отправка данных: 7·120.5·Ivanov·1",
      ip + " - Отправка данных завершена",
      ip + " - Соединение корректно завершено",
      ip + " - Соединение завершено",
  };
  for (bool detail : {false, true}) {
    SetUp();  // BYE removed the office files
    // host_ serves both passes, so the first pass's lines would otherwise stay in front.
    host_.log.clear();
    host_.settings.detail = detail;
    Run();
    EXPECT_EQ(host_.log, detail ? detailed : always) << "detail " << detail;
  }
}

}  // namespace
}  // namespace server_testing
