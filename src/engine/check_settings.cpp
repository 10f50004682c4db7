/*
 * Packs the settings that bear on skipping into a RuleChoice and lets skip_rules_for decide.
 */
#include "engine/check_settings.hpp"

SkipRules rules_for(const CheckSettings& settings, std::string_view document_name, std::string_view first_bytes) {
    return skip_rules_for(document_name, RuleChoice{settings.every_word, settings.markdown, settings.language},
                          first_bytes);
}
