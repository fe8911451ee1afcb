export const CONTRACT_PATH: string;
export const OUTPUT_PATH: string;
export function tsType(type: unknown, where: string, names?: ReadonlySet<string>): string;
export function renderContract(contract: unknown): string;
export function readContract(path?: string): unknown;
