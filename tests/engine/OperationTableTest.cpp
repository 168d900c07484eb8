// Named operations as tables publish them: every parameter list a script can pass, numbers
// arriving as floats and truncated for int and enumeration parameters, answers dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/OperationTable.hpp"

using namespace zb;

namespace {

// DARK is 2, so the float 2.5 has to be truncated to reach it.
enum class Shade : int { NONE = 0, DARK = 2 };

// Has one operation for each parameter list tested and logs every call with its converted
// arguments.
class Target : public Component {
    ZB_COMPONENT(Target)
public:
    std::vector<std::string> calls;
    void Int(int v) { calls.push_back("int " + std::to_string(v)); }
    void Enum(Shade s, float f) { calls.push_back("enum " + std::to_string(int(s)) + " " + std::to_string(int(f))); }
    bool Answer(const std::string& s) const
    {
        // Answer is const so that the table has to accept a const member function too; logging the
        // call needs the cast.
        const_cast<Target*>(this)->calls.push_back("answer " + s);
        return true;
    }
    void Three(Vector3 v) { calls.push_back("vector " + std::to_string(int(v.x + v.y + v.z))); }
    const OperationTable& Operations() const override
    {
        // Built at the first call and shared by all Targets, so the pointers Find returns stay
        // valid.
        static const OperationTable table = OperationTable::Of<Target>({
            {"Int", &Target::Int},
            {"Enum", &Target::Enum},
            {"Answer", &Target::Answer},
            {"Three", &Target::Three},
        });
        return table;
    }
};

}  // namespace

TEST(OperationTable, ParameterListsAndNumberConversions)
{
    Target t;
    struct Case {
        const char* name;
        OpParam param;
        float f0, f1, f2;
        std::string text;
        std::string call;
    };
    // Conversion cuts toward zero, so -2.9 gives -2. NaN gives 0 and 1e20 stops at the largest
    // int; a plain cast of either is undefined in C++.
    const std::vector<Case> cases = {
        {"Int", OpParam::Float, 2.9f, 0, 0, "", "int 2"},
        {"Int", OpParam::Float, -2.9f, 0, 0, "", "int -2"},
        {"Int", OpParam::Float, NAN, 0, 0, "", "int 0"},
        {"Int", OpParam::Float, 1e20f, 0, 0, "", "int 2147483647"},
        {"Enum", OpParam::Float2, 2.5f, 7, 0, "", "enum 2 7"},
        {"Answer", OpParam::String, 0, 0, 0, "word", "answer word"},
        {"Three", OpParam::Float3, 1, 2, 3, "", "vector 6"},
    };
    for (const Case& c : cases) {
        t.calls.clear();
        // Name and parameter list together are the key.
        const Operation* op = t.Operations().Find(c.name, c.param);
        ASSERT_NE(op, nullptr) << c.name;
        OpArgs args;
        args.f[0] = c.f0;
        args.f[1] = c.f1;
        args.f[2] = c.f2;
        args.text = c.text;
        op->call(t, args);
        // One entry exactly: the operation ran once, and the bool from Answer went nowhere.
        EXPECT_EQ(t.calls, std::vector<std::string>{c.call}) << c.name;
    }
    EXPECT_EQ(t.Operations().Find("Int", OpParam::None), nullptr) << "another parameter list is another operation";
}
