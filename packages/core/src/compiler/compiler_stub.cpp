// Placeholder until the per-file pipeline lands.
namespace vorn::compiler {}
