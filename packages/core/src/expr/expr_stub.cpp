// Placeholder until the static evaluators land.
namespace vorn::expr {}
