#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "desktop/VariableTable.h"
#include "halvane/Variables.h"

namespace {

// Adds, takes out and finds names in a random order against a map, over
// growth and over chains that run past the table's last slot: every
// variable is found, taken out ones are not, and the table stays whole.
TEST(VariableTableTest, FindsWhatItHoldsThroughGrowthAndRemovals)
{
    std::mt19937 random(66);
    std::vector<std::unique_ptr<Variable>> variables;
    for (int i = 0; i < 3000; ++i)
        variables.push_back(std::make_unique<Variable>(AString::Format(L"v%d", i)));
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved" : "grown");
        CVariableTable table;
        if (reserved)
            table.Reserve(variables.size());
        std::map<std::wstring, Variable*> held;
        for (int step = 0; step < 20000; ++step) {
            Variable* v = variables[random() % variables.size()].get();
            const bool isHeld = held.count(v->GetName()) > 0;
            if (!isHeld && random() % 3 != 0) {
                table.Insert(v);
                held[v->GetName()] = v;
            } else if (isHeld && random() % 2 == 0) {
                ASSERT_TRUE(table.Erase(v));
                held.erase(v->GetName());
                EXPECT_FALSE(table.Erase(v));
            }
            if (step % 500 == 0 || step == 19999) {
                ASSERT_EQ(table.Size(), held.size());
                for (const auto& variable : variables) {
                    const auto it = held.find(variable->GetName());
                    ASSERT_EQ(table.Find(variable->GetName()), it == held.end() ? nullptr : it->second)
                        << variable->GetName().ToUtf8() << " at step " << step;
                }
            }
        }
        EXPECT_EQ(table.Find(L"absent"), nullptr);
    }
    CVariableTable empty;
    EXPECT_EQ(empty.Find(L"v1"), nullptr);
    EXPECT_FALSE(empty.Erase(variables.front().get()));
}

} // namespace
