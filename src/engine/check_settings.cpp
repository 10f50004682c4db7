#include "engine/check_settings.hpp"

SkipRules rules_for(const CheckSettings& settings, std::string_view document_name) {
    return skip_rules_for(document_name, settings.every_word, settings.markdown);
}
