/*
 * Passes the game's reports on to MobClickCpp in two steps. A call on the base class's own body
 * fetches the shared object with getInstance() and repeats the call there, where virtual dispatch
 * picks the UmenAnalytics override. That override hands its arguments to the library unchanged.
 */
#include "Analytics.h"

#include "MobClickCpp.h"

Analytics* Analytics::m_AnalyticsImpl = nullptr;

Analytics* Analytics::getInstance()
{
    // The check and the assignment take no lock, which relies on the class being used from the
    // main thread only.
    if (!m_AnalyticsImpl) m_AnalyticsImpl = new UmenAnalytics();
    return m_AnalyticsImpl;
}

// The implementation overrides every operation, so these never call themselves.
void Analytics::buy(const char* item, int amount, double price) { getInstance()->buy(item, amount, price); }
void Analytics::use(const char* item, int amount, double price) { getInstance()->use(item, amount, price); }
void Analytics::bonus(double coin, int source) { getInstance()->bonus(coin, source); }
void Analytics::bonus(const char* item, int amount, double price, int source)
{
    getInstance()->bonus(item, amount, price, source);
}
void Analytics::startLevel(const char* level) { getInstance()->startLevel(level); }
void Analytics::finishLevel(const char* level) { getInstance()->finishLevel(level); }
void Analytics::failLevel(const char* level) { getInstance()->failLevel(level); }
void Analytics::event(const char* eventId, const char* label) { getInstance()->event(eventId, label); }

// A new operation needs an override here as well as a base body: with the base body alone,
// getInstance() would dispatch back to that same body and recurse without end.
void UmenAnalytics::buy(const char* item, int amount, double price) { umeng::MobClickCpp::buy(item, amount, price); }
void UmenAnalytics::use(const char* item, int amount, double price) { umeng::MobClickCpp::use(item, amount, price); }
void UmenAnalytics::bonus(double coin, int source) { umeng::MobClickCpp::bonus(coin, source); }
void UmenAnalytics::bonus(const char* item, int amount, double price, int source)
{
    umeng::MobClickCpp::bonus(item, amount, price, source);
}
void UmenAnalytics::startLevel(const char* level) { umeng::MobClickCpp::startLevel(level); }
void UmenAnalytics::finishLevel(const char* level) { umeng::MobClickCpp::finishLevel(level); }
void UmenAnalytics::failLevel(const char* level) { umeng::MobClickCpp::failLevel(level); }
void UmenAnalytics::event(const char* eventId, const char* label) { umeng::MobClickCpp::event(eventId, label); }
