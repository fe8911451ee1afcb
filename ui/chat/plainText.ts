// Formatted text shown as plain text; the rule lives with the formatting codes.
export { stripFormatting } from '../protocol/formatting';
